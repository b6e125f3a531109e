#pragma once
// Dialog toolkit: the base of every element. Elements wrap Qt widgets but their
// headers include no Qt header; geometry is in twips (1/1440 inch), converted to
// pixels by the screen's logical density (15 twips per pixel at 96 DPI).
//
// Handlers run synchronously: an operation that runs a handler returns only
// after the handler has ended, so handlers may be entered again from inside
// themselves.

#include <functional>
#include <string>

class QWidget;

namespace tovrik::ui {

struct Geometry {  // twips, relative to the container
  int left = 0, top = 0, width = 0, height = 0;
};

int twipsToPixels(int twips);
int twipsPerPixel();

// Something that holds controls: a dialog window, a frame or a panel.
class Container {
 public:
  virtual ~Container() = default;
  virtual QWidget* widget() const = 0;
};

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Enabled and visible are the control's own states, whatever its
  // container's; a new control is both.
  void setEnabled(bool on);
  bool enabled() const;
  void setVisible(bool on);
  bool visible() const;
  void setToolTip(const std::string& text);
  std::string toolTip() const;
  // A container that takes no focus itself (a panel) passes it on to its
  // first part in the tab order.
  void setFocus();
  bool hasFocus() const;
  void setGeometry(Geometry g);
  Geometry geometry() const;

  QWidget* widget() const { return w_; }

 protected:
  // Takes a widget already parented to the container's widget.
  explicit Control(QWidget* w, Geometry g);
  QWidget* w_;
  Geometry geometry_;  // as last set, so twips survive the pixel rounding
};

}  // namespace tovrik::ui
