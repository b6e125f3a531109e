#pragma once
// A fixed-size dialog window. It is a plain top-level window, not a Qt dialog:
// no button is pressed by Enter or Escape from elsewhere in the window, and
// Escape does nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace tovrik::ui {

class DialogWindow : public Container {
 public:
  DialogWindow();
  ~DialogWindow() override;

  void setCaption(const std::string& caption);
  std::string caption() const;
  // Inner size in twips; the window cannot be resized.
  void setClientSize(int widthTwips, int heightTwips);
  // With the close box off there is no close box and no system menu, and the
  // window manager's close request is ignored.
  void setCloseBox(bool on);

  // Shows the window centred on the screen.
  void show();
  // Shows the window centred and application-modal; returns after hide().
  void showModal();
  void hide();
  bool isVisible() const;

  // Keyboard focus order of the controls that take the focus (the parts of a
  // panel follow in place); the first holds the focus when the window is shown.
  void setTabOrder(const std::vector<Control*>& order);

  // Runs when the window is closed by its close box or the system's close
  // command (the window is not hidden by this; the handler decides).
  std::function<void()> onUnload;

  QWidget* widget() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace tovrik::ui
