// The arrangement box, the colour-scheme list and "Выделение вершин": they
// choose ob, the scheme number and the frame, enable the controls that apply,
// and describe the chosen scheme.

#include "animation/form1.h"
#include "dialog/form2.h"
#include "platform/number_text.h"
#include "startup/scheme_catalogue.h"

namespace tovrik {

namespace {

// Which controls apply to each arrangement (index ob).
struct ArrangementControls {
  bool check1, count, lineCount, figures, gap, squareSide, radius, ringCount, angles, vertical;
};
constexpr ArrangementControls kEnabled[] = {
    // Check1 u11    u112   u113   u114   u116   u117   u118   u110/1 u17
    {false, true, false, false, false, false, false, false, false, true},  // free
    {true, false, true, true, true, false, false, false, false, false},    // line
    {true, false, false, true, true, true, false, false, true, true},      // square
    {false, false, false, true, false, false, true, true, false, true},    // ring
};

}  // namespace

void Form2::Combo1_Click() {
  Label8->setCaption("По горизонтали");
  svc.form1.ddy = static_cast<std::uint8_t>(UserControl17->Value());
  UserControl17->setEnabled(true);

  const int ob = ArrangementIndex(Combo1->text());
  if (ob >= 0) {
    const ArrangementControls& e = kEnabled[ob];
    Check1->setEnabled(e.check1);
    UserControl11->setEnabled(e.count);
    UserControl112->setEnabled(e.lineCount);
    UserControl113->setEnabled(e.figures);
    UserControl114->setEnabled(e.gap);
    UserControl116->setEnabled(e.squareSide);
    UserControl117->setEnabled(e.radius);
    UserControl118->setEnabled(e.ringCount);
    UserControl110->setEnabled(e.angles);
    UserControl111->setEnabled(e.angles);
    UserControl17->setEnabled(e.vertical);
    svc.form1.ob = static_cast<std::uint8_t>(ob);
    if (ob == 0) svc.form1.kol = static_cast<std::uint8_t>(UserControl11->Value());
    // A line moves diagonally: one speed serves both axes.
    if (ob == 1) Label8->setCaption("По диагонали");
  }

  List1->clear();
  for (const SchemeRow& row : SchemeRows(ob, Check1->state() != 0)) List1->addRow(row.entry);

  // The circle size is fitted anew to the arrangement.
  UserControl12_Change();

  // While loading, the stored row; a row the list does not have gives row 0.
  int row = 0;
  if (loading) {
    row = toInt16(parseLenient(svc.store.read("p", "l")));
    if (row < 0 || row >= List1->rowCount()) row = 0;
  }
  List1->setSelectedRow(row);
}

void Form2::List1_Click() {
  Command2->setEnabled(false);
  const auto rows = SchemeRows(svc.form1.ob, Check1->state() != 0);
  const int selected = List1->selectedRow();
  if (selected < 0 || selected >= static_cast<int>(rows.size())) return;
  const SchemeRow& row = rows[static_cast<std::size_t>(selected)];
  svc.form1.ramka = row.frame ? -1 : 0;
  svc.form1.Color = row.scheme;
  UserControl15->setEnabled(row.speed1);
  UserControl19->setEnabled(row.speed2);
  Label11->setCaption(row.description);
  if (row.colourButton) Command2->setEnabled(true);
}

void Form2::Check1_Click() {
  if (loading) return;
  Combo1_Click();
}

}  // namespace tovrik
