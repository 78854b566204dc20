// How a built window looks apart from any procedure: numbers right-aligned,
// read-only and disabled entries in the style's disabled look (even when
// coloured), a run of prompts labelling the fields after it one each, a
// group drawn only while it shows a control, and a window opened centred on
// its parent.
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include "look_checks.h"
#include "qt_support.h"

namespace velt1::test {
namespace {

using Kind = ui::ControlKind;

// Give each control its place in the list, counted from 1, as its number: the checks in
// look_checks find a control at index number - 1. The text lands in state.text, the caption, while
// an entry's value is set apart in state.contents.
ui::ControlView control(int number, Kind kind, std::string name, std::string picture = "", std::string text = "") {
  ui::ControlView c;
  c.number = number;
  c.kind = kind;
  c.name = std::move(name);
  c.picture = std::move(picture);
  c.state.text = std::move(text);
  return c;
}

// "Periodo :" "Año" "Mes" and the year and month; a number, a code and a
// read-only code.
ui::WindowView window() {
  ui::WindowView view;
  view.title = "Prueba";
  view.controls = {control(1, Kind::Prompt, "?Periodo", "", "Periodo :"),
                   control(2, Kind::Prompt, "?Ano:Prompt", "", "Año"),
                   control(3, Kind::Prompt, "?Mes:Prompt", "", "Mes"),
                   control(4, Kind::Entry, "?Ano", "@s4"),
                   control(5, Kind::Entry, "?Mes", "@s2"),
                   control(6, Kind::Prompt, "?Valor:Prompt", "", "Valor :"),
                   control(7, Kind::Entry, "?Valor", "@n-15.2"),
                   control(8, Kind::Prompt, "?Codigo:Prompt", "", "Codigo :"),
                   control(9, Kind::Entry, "?Codigo", "@s10"),
                   control(10, Kind::Prompt, "?Unidad:Prompt", "", "Unidad :"),
                   control(11, Kind::Entry, "?Unidad", "@s10")};
  // Indexes run one below the numbers, so controls[10] is control 11, "?Unidad", and controls[8]
  // is control 9, "?Codigo". Both hold the same "UND" so that pictures of the two can differ only
  // by their look, not by their text.
  view.controls[10].state.readOnly = true;
  view.controls[10].state.contents = "UND";
  view.controls[8].state.contents = "UND";
  return view;
}

// Renders the widget into an image, because two QImages compare by their pixels.
QImage picture(QWidget* widget) { return widget->grab().toImage(); }

TEST(FormLook, APromptRunLabelsTheFieldsAfterItAndNumbersAreRightAligned) {
  qt::FormWindow form(window(), [](const ui::Input&) {});
  form.show();
  ASSERT_TRUE(waitFor([&] { return form.isVisible(); }));
  EXPECT_TRUE(promptFaults(form).empty());
  EXPECT_TRUE(overlapFaults(form).empty());
  // With three prompts before two entries, the run is matched from its end: prompt 2 goes to entry
  // 4 and prompt 3 to entry 5, which leaves prompt 1 as a heading with no buddy.
  EXPECT_EQ(qobject_cast<QLabel*>(form.widget(2))->buddy(), form.widget(4));
  EXPECT_EQ(qobject_cast<QLabel*>(form.widget(3))->buddy(), form.widget(5));
  EXPECT_EQ(qobject_cast<QLabel*>(form.widget(1))->buddy(), nullptr);
  EXPECT_TRUE(child<QLineEdit>(&form, "?Valor")->alignment() & Qt::AlignRight);
  EXPECT_TRUE(child<QLineEdit>(&form, "?Codigo")->alignment() & Qt::AlignLeft);
}

TEST(FormLook, ReadOnlyAndDisabledEntriesLookDisabledEvenWhenColoured) {
  ui::WindowView view = window();
  // The colour goes on the read-only entry too, so the test shows that being read-only wins over
  // it.
  for (ui::ControlView& c : view.controls) c.state.colour = ui::rgb(200, 0, 0);
  qt::FormWindow form(view, [](const ui::Input&) {});
  form.show();
  ASSERT_TRUE(waitFor([&] { return form.isVisible(); }));
  auto* code = child<QLineEdit>(&form, "?Codigo");
  auto* unit = child<QLineEdit>(&form, "?Unidad");
  // Images of different sizes are never equal, so without equal sizes the next comparison would
  // pass whatever the look.
  ASSERT_EQ(code->size(), unit->size());
  EXPECT_NE(picture(code), picture(unit));
  // A read-only entry is still enabled and paints from the Active group, so that group itself has
  // to carry the disabled base colour.
  EXPECT_EQ(unit->palette().color(QPalette::Active, QPalette::Base),
            unit->palette().color(QPalette::Disabled, QPalette::Base));
  EXPECT_TRUE(disabledLookFaults(form).empty());
  // On a writable entry the colour belongs to the Active text alone; in the Disabled group it
  // would hide that the entry is disabled.
  EXPECT_EQ(code->palette().color(QPalette::Active, QPalette::Text), QColor(200, 0, 0));
  EXPECT_NE(code->palette().color(QPalette::Disabled, QPalette::Text), QColor(200, 0, 0));
}

TEST(FormLook, AGroupShowsOnlyWhileOneOfItsControlsShows) {
  ui::WindowView view;
  view.title = "Grupo";
  view.controls = {control(1, Kind::Group, "?Convenio", "", "Convenio"), control(2, Kind::Check, "?Aplica", "", "Aplica"),
                   control(3, Kind::Entry, "?Codigo", "@s10")};
  // The parent is a control number, not an index. Control 2 is the only one in the group and
  // starts hidden, so the group must be hidden from the first showing.
  view.controls[1].parent = 1;
  view.controls[1].state.hidden = true;
  qt::FormWindow form(view, [](const ui::Input&) {});
  form.show();
  ASSERT_TRUE(waitFor([&] { return form.isVisible(); }));
  EXPECT_FALSE(form.widget(1)->isVisible());
  // Starts from the control's present state and changes one flag, so the rest of the state is
  // passed on as it was. Only control 2 is in the change; the group has to appear as a
  // consequence.
  ui::ControlState shown = view.controls[1].state;
  shown.hidden = false;
  form.apply({.title = "Grupo", .status = "", .focus = 0, .controls = {{2, shown}}});
  EXPECT_TRUE(form.widget(1)->isVisible());
  EXPECT_TRUE(form.widget(2)->isVisible());
}

TEST(FormLook, AWindowOpensCentredOnItsParent) {
  QWidget parent;
  parent.setGeometry(100, 80, 900, 600);
  parent.show();
  ASSERT_TRUE(waitFor([&] { return parent.isVisible(); }));
  qt::FormWindow form(window(), [](const ui::Input&) {}, &parent);
  // The place is set before the window is shown, so it opens there.
  qt::centreOn(form, &parent);
  form.show();
  ASSERT_TRUE(waitFor([&] { return form.isVisible(); }));
  // Compares the centres of the outer frames and allows 4 pixels for both directions together: 2
  // across and 2 down pass, 3 and 2 do not.
  const QPoint off = form.frameGeometry().center() - parent.frameGeometry().center();
  EXPECT_LE(off.manhattanLength(), 4) << off.x() << "," << off.y();
}

}  // namespace
}  // namespace velt1::test
