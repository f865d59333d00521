#ifndef QM_APP_APPLICATION_H
#define QM_APP_APPLICATION_H

// The root object, built on the first frame: its constructor creates the
// global services in a fixed order and its destructor deletes them in
// reverse (Config is deleted last, by the frame callback). Each displayed
// frame runs one logic pass, or two at double speed.

#include <string>

class Application {
public:
  static void create();
  static void destroy();
  static Application* instance();

  // One displayed frame; false when the game is to end.
  bool update();
  // Moves to the first free screenshot name and, when capture is set, asks
  // the kit to capture the screen into it.
  void snapshot(const char* prefix, bool capture);

  int snapshotNumber() const { return mSnapshotNumber; }
  // The name the last snapshot call settled on.
  const std::string& lastSnapshotName() const { return mLastSnapshotName; }
  int passCount() const { return mPassCount; }
  bool isEnded() const { return mEnded; }
  bool doubleSpeed() const { return mDoubleSpeed; }

private:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const char* mSnapshotPrefix = "snapshot/ss";
  int mSnapshotNumber = 0;
  bool mDoubleSpeed = false;
  int mPassCount = 0;
  bool mEnded = false;
  std::string mLastSnapshotName;
};

// Window size in pixels of a windowSize value (0 to 3; others give 800 x 600).
int windowWidthOf(int windowSize);
int windowHeightOf(int windowSize);

#endif
