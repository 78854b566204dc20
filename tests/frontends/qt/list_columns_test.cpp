// The columns of a list: widths from the design's dialogue units, else from
// the picture or the header, none wider than a third of the widest list;
// numbers right-aligned; group captions in a header row of their own above
// the column captions, which keep their own text.
#include <QFontMetrics>
#include <QTableWidget>

#include "list_header.h"
#include "page_list.h"
#include "qt_support.h"

namespace velt1::test {
namespace {

// Zero units and zero width stand for a size not given, which leaves the picture and the header to
// decide.
ui::ListColumnView column(std::string header, std::string picture, std::string group = "", int units = 0,
                          int width = 0) {
  ui::ListColumnView c;
  c.header = std::move(header);
  c.picture = std::move(picture);
  c.group = std::move(group);
  c.units = units;
  c.width = width;
  return c;
}

ui::ControlView listOf(std::vector<ui::ListColumnView> columns) {
  ui::ControlView list;
  list.number = 1;
  list.name = "?Browse:1";
  list.kind = ui::ControlKind::List;
  list.rows = 3;
  list.columns = std::move(columns);
  return list;
}

TEST(ListColumns, WidthsComeFromDialogueUnitsThenPictureOrHeaderCapped) {
  QTableWidget probe;
  // The same metrics feed the expected widths and the call under test, so the figures hold for
  // whatever font the machine has.
  const QFontMetrics metrics = probe.fontMetrics();
  const int average = metrics.averageCharWidth();
  const int digit = std::max(average, metrics.horizontalAdvance(QLatin1Char('0')));
  struct Case {
    ui::ListColumnView column;
    int expected;
  };
  // Four dialogue units make one average character, rounded up by the + 3: with an average of 7,
  // 64 units give 451 / 4 = 112 pixels. The other widths count characters and add 16, so 15 digits
  // of 8 pixels give 136. "Descripción larga" is 17 characters but 18 bytes in UTF-8, so the
  // header must be counted in characters. In the last case the explicit width of 4 wins over the
  // 10 of the picture.
  const Case cases[] = {
      {column("Articulo", "@s16", "", 64), (64 * average + 3) / 4},
      {column("Valor", "@n-15.2", "", 60), (60 * average + 3) / 4},
      {column("Cantidad", "@n-15.2"), 15 * digit + 16},
      {column("Descripción larga", "@s2"), 17 * digit + 16},
      {column("Notas", "@s250"), qt::kListWidest / 3},
      {column("Codigo", "@s10", "", 0, 4), 4 * digit + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column.header);
    // Each column is measured alone, so front() is its own width and no neighbour affects it.
    EXPECT_EQ(qt::columnWidths({c.column}, metrics).front(), c.expected);
  }
}

TEST(ListColumns, EveryColumnOfTheConsumptionListShowsWhenTheScreenHasRoom) {
  // The consumption list's design: seven columns, 520 dialogue units.
  std::vector<ui::ListColumnView> columns;
  for (int units : {64, 120, 60, 60, 116, 40, 60}) columns.push_back(column("C", "@s10", "", units));
  qt::PageList list(listOf(columns), [](ui::Input) {}, {}, nullptr);
  int all = 0;
  for (int c = 0; c < list.table()->columnCount(); ++c) all += list.table()->columnWidth(c);
  // The minimum width must hold the sum of the columns, or a layout could shrink the table and
  // push the last ones out of view.
  EXPECT_GE(list.table()->minimumWidth(), all);
}

TEST(ListColumns, NumbersAreRightAlignedAndGroupsHeadTheirColumnsOnARowOfTheirOwn) {
  qt::PageList list(listOf({column("Articulo", "@s16"), column("Bodega", "@s4", "Unidades"),
                            column("Cial", "@s4", "Unidades"), column("Total", "@n-15.2")}),
                    [](ui::Input) {}, {}, nullptr);
  ui::ListPage page;
  // Each cell is a text and a second member left at its default; the alignment checked below comes
  // from the column's picture, not from this text.
  page.rows = {{{"A001", {}}, {"UND", {}}, {"CAJA", {}}, {"1,250.00", {}}}};
  list.showPage(page);
  QTableWidget* table = list.table();
  EXPECT_TRUE(table->item(0, 0)->textAlignment() & Qt::AlignLeft);
  EXPECT_TRUE(table->item(0, 3)->textAlignment() & Qt::AlignRight);

  // The table hands out its header as the base class, so the cast is needed to reach the groups,
  // and it gives null if another header was installed.
  auto* header = dynamic_cast<qt::GroupedHeader*>(table->horizontalHeader());
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->grouped());
  EXPECT_EQ(header->group(1), "Unidades");
  EXPECT_EQ(header->group(0), "");
  EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Bodega"));
  // A fresh table supplies the height of a one-row header in the current style; captions plus
  // groups must take exactly twice that.
  QTableWidget plain(1, 1);
  EXPECT_EQ(header->sizeHint().height(), 2 * plain.horizontalHeader()->sizeHint().height());

  // A list without groups has the same header class, but it must report no group row.
  qt::PageList ungrouped(listOf({column("Articulo", "@s16")}), [](ui::Input) {}, {}, nullptr);
  EXPECT_FALSE(dynamic_cast<qt::GroupedHeader*>(ungrouped.table()->horizontalHeader())->grouped());
}

}  // namespace
}  // namespace velt1::test
