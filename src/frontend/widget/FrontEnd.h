#ifndef QM_FRONTEND_WIDGET_FRONTEND_H
#define QM_FRONTEND_WIDGET_FRONTEND_H

// The HUD pictures and gauges shared by every screen. One instance for the
// whole run.

class FrontEnd {
public:
  static constexpr const char* serviceName = "FrontEnd";

  FrontEnd() = default;
  ~FrontEnd() = default;
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

private:
  // The pictures of "arc/picture/frontEnd/main.txt" join with the HUD.
};

#endif
