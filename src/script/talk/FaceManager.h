#ifndef QM_SCRIPT_TALK_FACEMANAGER_H
#define QM_SCRIPT_TALK_FACEMANAGER_H

// The portraits of the talk scenes: face definitions, forms and the
// containers faces are drawn with. One global instance for the whole run.

class FaceManager {
public:
  static void create();
  static void destroy();
  static FaceManager* instance();

private:
  // The face lists and containers are loaded with the talk scenes' faces.
  FaceManager() = default;
  ~FaceManager() = default;
};

#endif
