#ifndef QM_APP_APPLICATION_H
#define QM_APP_APPLICATION_H

// The root object, built on the first frame: its constructor creates the
// global services into the registry in a fixed order and its destructor
// destroys them in reverse (Config, made with InputState before the window
// opened, is destroyed last, by the frame callback). Each displayed frame
// runs one logic pass, or two at double speed.

#include <cstdint>
#include <string>

class ServiceRegistry;

class Application {
public:
  // The services go into registry, which holds InputState and Config
  // already. The random generator starts from seed.
  Application(ServiceRegistry& registry, std::uint32_t seed);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // One displayed frame; false when the game is to end.
  bool update();
  // Moves to the first free screenshot name and, when capture is set, asks
  // the kit to capture the screen into it.
  void snapshot(const char* prefix, bool capture);

  int snapshotNumber() const { return mSnapshotNumber; }
  // Logic passes run since start (a pass the flow ended is not counted).
  int passCount() const { return mPassCount; }
  bool isEnded() const { return mEnded; }
  bool doubleSpeed() const { return mDoubleSpeed; }

private:
  ServiceRegistry& mServices;
  std::string mSnapshotPrefix; // "snapshot/ss" in the player's folder
  int mSnapshotNumber = 0;
  int mPassCount = 0;
  bool mDoubleSpeed = false;
  bool mEnded = false;
};

#endif
