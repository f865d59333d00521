#ifndef QM_FRONTEND_WIDGET_FRONTEND_H
#define QM_FRONTEND_WIDGET_FRONTEND_H

// The HUD pictures and gauges shared by every screen. One instance for the
// whole run.

class FrontEnd {
public:
  // Constructs the instance when none exists.
  static void create();
  static void destroy();
  static FrontEnd* instance();

private:
  // The pictures of "arc/picture/frontEnd/main.txt" join with the HUD.
  FrontEnd() = default;
  ~FrontEnd() = default;
};

#endif
