// The spin boxes' and the "Вращение" and "Заливка" handlers: they turn the
// dialog's values into the animation parameters, and lower the figure and
// circle sizes that would not fit the screen.

#include "animation/form1.h"
#include "dialog/form2.h"
#include "startup/fit.h"

namespace tovrik {

namespace {

std::uint8_t asByte(std::int16_t v) {
  return static_cast<std::uint8_t>(v);
}

// The fit search of a figure parameter: takes the box's value when it fits
// (or while loading), otherwise the largest fitting value between the old one
// and the requested one, or the old one, and shows it in the box. The write-back
// re-enters this through the box's Change, where the value now stands as is.
void FitParameter(Form2& f, UserControl1& box, std::int16_t& parameter,
                  const std::function<double(int)>& extent) {
  const std::int16_t v = box.Value();
  if (f.loading) {
    parameter = v;
    return;
  }
  parameter = FitSearch(v, parameter, FitHeight(f.svc.screen()), extent);
  // When the old value is the requested one there is nothing to write back; a
  // write-back would only run the same search again without end.
  if (parameter != v) box.setValue(parameter);
}

}  // namespace

void Form2::UserControl11_Change() {
  svc.form1.kol = asByte(UserControl11->Value());
}

void Form2::UserControl12_Change() {
  if (busy) return;
  busy = -1;
  Form1& p = svc.form1;
  const std::int16_t v = UserControl12->Value();
  if (loading || p.ob == 0) {
    p.size = asByte(v);
  } else {
    std::function<double(int)> extent;
    if (p.ob == 1)
      extent = [&p](int s) { return LineExtent(p.lw1, s, p.lws); };
    else if (p.ob == 2)
      extent = [&p](int s) { return SquareDiagonal(p.lh, s, p.lws); };
    else
      extent = [&p](int s) { return RingDiameter(s, p.r); };
    const int fitted = FitSize(v, FitHeight(svc.screen()), extent);
    p.size = asByte(static_cast<std::int16_t>(fitted));
    // Its own Change finds busy set and does nothing.
    if (fitted != v) UserControl12->setValue(p.size);
  }
  // The ring thickness can never exceed the radius; a lowered thickness runs
  // its own handler.
  UserControl13->setMax(UserControl12->Value());
  busy = 0;
}

void Form2::UserControl13_Change() {
  svc.form1.fw = UserControl13->Value();
}

void Form2::UserControl14_Change() {
  svc.form1.dd = asByte(UserControl14->Value());
}

void Form2::UserControl15_Change() {
  svc.form1.dt = (21 - UserControl15->Value()) * 100;
}

void Form2::UserControl16_Change() {
  svc.form1.ddx = asByte(UserControl16->Value());
}

void Form2::UserControl17_Change() {
  svc.form1.ddy = asByte(UserControl17->Value());
}

void Form2::UserControl18_Change() {
  svc.form1.dgt = static_cast<std::int16_t>((21 - UserControl18->Value()) * 10);
}

void Form2::UserControl19_Change() {
  svc.form1.dt1 = (21 - UserControl19->Value()) * 100;
}

void Form2::UserControl110_Change() {
  svc.form1.la = UserControl110->Value();
}

void Form2::UserControl111_Change() {
  svc.form1.la1 = UserControl111->Value();
}

void Form2::UserControl112_Change() {
  Form1& p = svc.form1;
  FitParameter(*this, *UserControl112, p.lw1, [&p](int n) { return LineExtent(n, p.size, p.lws); });
}

void Form2::UserControl113_Change() {
  svc.form1.lk = asByte(UserControl113->Value());
}

void Form2::UserControl114_Change() {
  Form1& p = svc.form1;
  if (loading) {
    p.lws = UserControl114->Value();
  } else if (p.ob == 1) {
    FitParameter(*this, *UserControl114, p.lws,
                 [&p](int g) { return LineExtent(p.lw1, p.size, g); });
  } else if (p.ob == 2) {
    FitParameter(*this, *UserControl114, p.lws,
                 [&p](int g) { return SquareDiagonal(p.lh, p.size, g); });
  }
  // The free and the ring arrangement have no gap; the box is disabled there.
}

void Form2::UserControl116_Change() {
  Form1& p = svc.form1;
  FitParameter(*this, *UserControl116, p.lh,
               [&p](int n) { return SquareDiagonal(n, p.size, p.lws); });
}

void Form2::UserControl117_Change() {
  Form1& p = svc.form1;
  FitParameter(*this, *UserControl117, p.r, [&p](int n) { return RingDiameter(p.size, n); });
}

void Form2::UserControl118_Change() {
  svc.form1.lw2 = UserControl118->Value();
}

void Form2::Check2_Click() {
  Form1& p = svc.form1;
  if (Check2->state() != 0) {
    // Rotating pies have no scheme and no frame.
    p.ramka = 0;
    p.Color = 0;
    p.rotate = -1;
    List1->setEnabled(false);
    Command2->setEnabled(false);
    UserControl18->setEnabled(true);
  } else {
    List1->setEnabled(true);
    UserControl18->setEnabled(false);
    p.rotate = 0;
    // The scheme comes back from the list's selection.
    List1_Click();
  }
}

void Form2::Check3_Click() {
  if (Check3->state() != 0) {
    svc.form1.fill = -1;
    UserControl13->setEnabled(false);
  } else {
    svc.form1.fill = 0;
    UserControl13->setEnabled(true);
  }
}

}  // namespace tovrik
