#ifndef QM_SCRIPT_TALK_FACEMANAGER_H
#define QM_SCRIPT_TALK_FACEMANAGER_H

// The portraits of the talk scenes: face definitions, forms and the
// containers faces are drawn with. One global instance for the whole run.

class FaceManager {
public:
  static constexpr const char* serviceName = "FaceManager";

  FaceManager() = default;
  ~FaceManager() = default;
  FaceManager(const FaceManager&) = delete;
  FaceManager& operator=(const FaceManager&) = delete;

private:
  // The face lists and containers are loaded with the talk scenes' faces.
};

#endif
