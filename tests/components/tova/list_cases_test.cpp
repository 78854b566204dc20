// The selection lists over one seeded database, through the scripted user on
// both engines: each list shows only the rows of the key its caller prepared,
// in its order, opens on the prepared code, moves with the search entry and
// leaves the chosen row in the buffer, or, when cancelled, the whole buffer
// (globals it read included) as the caller left it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/qb40.h"
#include "interfaces/talvero.h"
#include "interfaces/tova.h"
#include "platform/ui/binding.h"
#include "platform/ui/thread_state.h"
#include "support/database_test.h"
#include "support/scripted_user.h"

namespace velt1::test {
namespace {

// Runs each selection list on a procedure thread while the test thread plays the user. A ListCase
// holds what the caller prepares and what the window should show; start() prepares the buffers,
// copies them as text, asks for a selection, calls the list and records the response and the
// buffer afterwards. The test thread waits for the window, searches or picks a row, presses a
// button and then calls finish(), and only after that reads what the procedure thread recorded.
// Both threads touch the same fixture members, so that order matters.
qb40::Buffers& buf() { return qb40::buffers(); }

// The cases are filled in by position, so a field added or moved here shifts the values in every
// entry of cases().
struct ListCase {
  const char* name;
  // A plain function pointer without arguments: a list that takes any has to be wrapped in a
  // lambda that captures nothing, as SLCFPF is.
  void (*list)();
  const char* title;
  const char* table;
  void (*prepare)();  // what the caller puts in the buffers and globals
  // Written as firstColumns() joins them, with one blank between: year 2025 and month 11 are "2025
  // 11".
  std::vector<std::string> rows;  // the first two columns of each row
  // Counted from 1. For the period lists it follows the year alone: 2026 02 is prepared, yet the
  // ascending list opens on row 3, the first of 2026, and not on row 4.
  int opensAt;                    // the selected row when the list opens
  const char* search;
  // The cancel test also picks this row, so it should differ from opensAt; otherwise cancelling
  // would have no move to undo.
  int found;  // the selected row after the search
  const char* column;
  const char* chosen;  // that column of the buffer after selecting
};

// The caller's prepared period: company, warehouse, year and month, with a
// description left over from another row.
void preparePeriod() {
  // Starting from an empty record keeps columns set by an earlier case out of this one.
  buf().CAI = qb40::CAIRecord{};
  buf().CAI.COMPANIA = "EMP1";
  buf().CAI.BODEGA = "01";
  buf().CAI.ANO = "2026";
  buf().CAI.MES = "02";
  // Differs from the stored "Febrero", so a cancel that leaves the database row in the buffer
  // shows up when the whole buffer is compared.
  buf().CAI.DESCRIPCION = "de otra fila";
}

void prepareItem() {
  buf().ART = qb40::ARTRecord{};
  buf().ART.COMPANIA = "EMP1";
  buf().ART.BODEGA = "01";
  buf().ART.ARTICULO = "A02";
  // Sorts after every stored description, so positioning by it would miss row 1. The list by
  // description is expected to open on "Arandela A02", the row of the prepared code.
  buf().ART.DESCRIPCION = "Zeta de otra fila";
}

const std::vector<ListCase>& cases() {
  // Built once and kept until the program ends, so the reference that start() passes to the
  // procedure thread stays valid.
  static const std::vector<ListCase> all = {
      {"periods of the warehouse", tova1::SLCCAIA, "Periodos de Inventario", "CAI", preparePeriod,
       {"2025 11", "2025 12", "2026 01", "2026 02"}, 3, "2025", 1, "MES", "11"},
      {"periods newest first", tova1::SLCCAIG, "Periodos de Inventario", "CAI", preparePeriod,
       {"2026 02", "2026 01", "2025 12", "2025 11"}, 1, "2025", 3, "MES", "12"},
      // Only the month prepared, as the balance rebuild does: the sign-on
      // company and the current warehouse.
      {"periods of the sign-on warehouse", tova1::SLCCAIA, "Periodos de Inventario", "CAI",
       [] {
         GLO::CIAUSR.set("EMP1");
         GLO::BODEGA.set("01");
         buf().CAI = qb40::CAIRecord{};
         // The year stays blank, and the month alone does not place the list: it opens on row 1,
         // 2025 11, although 2025 12 has the prepared month.
         buf().CAI.MES = "12";
       },
       {"2025 11", "2025 12", "2026 01", "2026 02"}, 1, "2026", 3, "MES", "01"},
      {"items by code", tova1::BRWART, "Articulos", "ART", prepareItem,
       {"A01 Tornillo", "A02 Arandela", "B01 Clavo"}, 2, "B", 3, "ARTICULO", "B01"},
      {"items by description", tova1::SLCART, "Articulos por Descripcion", "ART", prepareItem,
       {"Arandela A02", "Clavo B01", "Tornillo A01"}, 1, "T", 3, "ARTICULO", "A01"},
      {"batches of an item", tova1::BRWARTL, "Lotes del Articulo", "ARTL",
       [] {
         buf().ARTL = qb40::ARTLRecord{};
         buf().ARTL.COMPANIA = "EMP1";
         buf().ARTL.BODEGA = "01";
         // The item is part of the range here, so L3, a batch of A02, stays out.
         buf().ARTL.ARTICULO = "A01";
         buf().ARTL.LOTENROINTERNO = "L2";
       },
       {"L1 A01", "L2 A01"}, 2, "L1", 1, "LOTENROINTERNO", "L1"},
      {"batches of the warehouse", tova1::BRWARTLQOR, "Lotes de la Bodega", "ARTL",
       [] {
         buf().ARTL = qb40::ARTLRecord{};
         buf().ARTL.COMPANIA = "EMP1";
         buf().ARTL.BODEGA = "01";
         // No item is prepared, so the range is company and warehouse alone and L3 of A02 appears
         // beside the batches of A01.
         buf().ARTL.LOTENROINTERNO = "L3";
       },
       {"L1 A01", "L2 A01", "L3 A02"}, 3, "L2", 2, "LOTENROINTERNO", "L2"},
      // The warehouse unit comes in GLO:UND; the buffer's is another line's.
      {"commercial units of the unit in GLO:UND", tova1::BRWUNC, "Unidades Comerciales", "UNC",
       [] {
         GLO::UND = "KG";
         buf().UNC = qb40::UNCRecord{};
         buf().UNC.COMPANIA = "EMP1";
         buf().UNC.BODEGA = "01";
         // A list that trusted this value would show only GAL, the one unit seeded for LT, instead
         // of BUL and CAJ.
         buf().UNC.UND = "LT";
         buf().UNC.UNDCIAL = "CAJ";
       },
       {"BUL Bulto", "CAJ Caja"}, 2, "B", 1, "UNDCIAL", "BUL"},
      {"warehouse units", tova1::BRWUNI, "Unidades de Bodega", "UNI",
       [] {
         buf().UNI = qb40::UNIRecord{};
         buf().UNI.COMPANIA = "EMP1";
         buf().UNI.BODEGA = "01";
         buf().UNI.UND = "LT";
       },
       {"KG Kilo", "LT Litro"}, 2, "K", 1, "UND", "KG"},
      {"item groupings", tova1::SLCAATG, "Agrupaciones de Articulos", "AAT",
       [] {
         buf().AAT = qb40::AATRecord{};
         buf().AAT.COMPANIA = "EMP1";
         buf().AAT.AGRUPACION = "G2";
       },
       {"G1 Ferreteria", "G2 Aseo"}, 2, "G1", 1, "AGRUPACION", "G1"},
      {"warehouses", tova1::SLCBDG, "Bodegas", "BDG",
       [] {
         buf().BDG = qb40::BDGRecord{};
         buf().BDG.COMPANIA = "EMP1";
         buf().BDG.BODEGA = "02";
       },
       {"01 Principal", "02 Sucursal"}, 2, "01", 1, "BODEGA", "01"},
      {"price lists", tova1::BRWLIP, "Listas de Precios", "LIP",
       [] {
         buf().LIP = qb40::LIPRecord{};
         buf().LIP.LISTA_PRECIOS = "L2";
       },
       {"L1 General", "L2 Mayorista"}, 2, "L1", 1, "LISTA_PRECIOS", "L1"},
      {"classifier types", tova0::BRWTRC, "Tipos de Clasificador", "TRC",
       [] {
         buf().TRC = qb40::TRCRecord{};
         buf().TRC.COMPANIA = "EMP1";
         buf().TRC.INDICE = "Ccosto";
       },
       {"Area Area de trabajo", "Ccosto Centro de costo"}, 2, "A", 1, "INDICE", "Area"},
      // The classifier comes in GLO:INDICE; the DTR buffer holds another
      // classifier's rule and the value buffer no classifier at all.
      {"structure values of GLO:INDICE", tova0::BRWDTS, "Valores de Estructura", "DTS",
       [] {
         GLO::INDICE = "Area";
         // Ccosto has a row with code 00 in the seed, which would be listed if the classifier were
         // taken from this buffer.
         buf().DTR.INDICE = "Ccosto";
         buf().DTS = qb40::DTSRecord{};
         buf().DTS.CODIGO = "02";
       },
       {"01 Produccion", "02 Ventas"}, 2, "01", 1, "CODIGO", "01"},
      {"company values of GLO:INDICE", tova0::BRWDTX, "Valores de Centro de Distribucion", "DTX",
       [] {
         GLO::INDICE = "Area";
         buf().DTR.INDICE = "Ccosto";
         buf().DTX = qb40::DTXRecord{};
         // No code is prepared, so the list opens on its first row and the search has to move it
         // to 02.
         buf().DTX.COMPANIA = "EMP1";
       },
       {"01 Bogota", "02 Medellin"}, 1, "02", 2, "CODIGO", "02"},
      {"currencies", tova1::BRWMND, "Monedas", "MND",
       [] {
         buf().MND = qb40::MNDRecord{};
         buf().MND.MONEDA = "USD";
       },
       {"COP Peso", "USD Dolar"}, 2, "C", 1, "MONEDA", "COP"},
      {"employees", tova1::BRWFUN, "Funcionarios", "FUN",
       [] {
         buf().FUN = qb40::FUNRecord{};
         buf().FUN.IDFUNCIONARIO = "F2";
       },
       {"F1 Carlos", "F2 Lucia"}, 2, "F1", 1, "IDFUNCIONARIO", "F1"},
      {"payment forms, the text omitted", [] { tovac::SLCFPF(); }, "Formas de Pago", "FPF",
       [] { buf().FPF = qb40::FPFRecord{}; }, {"CH Cheque", "CO Contado"}, 1, "CO", 2, "FORMAPAGO", "CO"},
      // Only the vehicles of the group prepared in WAD:GRUPO.
      {"additional data of the group", vorta::BRWWAD, "Datos Adicionales", "WAD",
       [] {
         buf().WAD = qb40::WADRecord{};
         // The group OTRO holds a V0 that would sort ahead of V1 if the range let it in.
         buf().WAD.GRUPO = "VEHIC";
         buf().WAD.CODIGO = "V2";
       },
       {"V1 Jorge", "V2 Mario"}, 2, "V1", 1, "CODIGO", "V1"},
  };
  return all;
}

// Every column of a table's buffer on this thread, as text.
std::vector<std::string> bufferOf(const char* table) {
  // The manager gives the record of the calling thread, so a snapshot of the list's buffer has to
  // be taken on the procedure thread, as start() does.
  db::TableManager* manager = qb40::findManager(table);
  std::vector<std::string> out;
  for (const db::ColumnDef& c : manager->table().columns) {
    // Turning every value into text lets columns of different types share one vector, and two
    // snapshots can then be compared with a single ==.
    out.push_back(ui::plainText(c.access.get(manager->record(), c.type)));
  }
  return out;
}

std::string columnOf(const char* table, const char* column) {
  db::TableManager* manager = qb40::findManager(table);
  const db::TableDef& def = manager->table();
  // The column has to be one the table declares, by program or SQL name, because its index is used
  // directly.
  const db::ColumnDef& c = def.columns[static_cast<std::size_t>(def.columnIndex(column))];
  return ui::plainText(c.access.get(manager->record(), c.type));
}

class ListCasesTest : public DatabaseTest {
 protected:
  void SetUp() override {
    // Seeding goes ahead only when setUpTables reports success.
    if (!setUpTables()) return;
    // The rows go in out of order, so a sorted list cannot come from insertion order. Some belong
    // to another warehouse or company: 2026 03 and 2026 04 would appear after 2026 02 if a range
    // were too wide.
    exec("INSERT INTO CAI (COMPANIA, BODEGA, ANO, MES, DESCRIPCION) VALUES ('EMP1', '01', '2026', '02', 'Febrero'), "
         "('EMP1', '01', '2025', '11', 'Noviembre'), ('EMP1', '01', '2026', '01', 'Enero'), "
         "('EMP1', '01', '2025', '12', 'Diciembre'), ('EMP1', '02', '2026', '03', 'Otra bodega'), "
         "('EMP2', '01', '2026', '04', 'Otra empresa')");
    // A00 Alambre sorts first both by code and by description, so a leak from warehouse 02 or from
    // EMP2 would shift every expected row in both item lists.
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION) VALUES ('EMP1', '01', 'A01', 'Tornillo'), "
         "('EMP1', '01', 'B01', 'Clavo'), ('EMP1', '01', 'A02', 'Arandela'), ('EMP1', '02', 'A00', 'Alambre'), "
         "('EMP2', '01', 'A00', 'Alambre')");
    exec("INSERT INTO ARTL (COMPANIA, BODEGA, ARTICULO, LOTENROINTERNO) VALUES ('EMP1', '01', 'A01', 'L2'), "
         "('EMP1', '01', 'A01', 'L1'), ('EMP1', '01', 'A02', 'L3'), ('EMP1', '02', 'A01', 'L0')");
    exec("INSERT INTO UNC (COMPANIA, BODEGA, UND, UNDCIAL, DESCRIPCION, FACTOR) VALUES "
         "('EMP1', '01', 'KG', 'CAJ', 'Caja', 12), ('EMP1', '01', 'KG', 'BUL', 'Bulto', 50), "
         "('EMP1', '01', 'LT', 'GAL', 'Galon', 4), ('EMP1', '02', 'KG', 'ARR', 'Arroba', 12.5)");
    exec("INSERT INTO UNI (COMPANIA, BODEGA, UND, DESCRIPCION) VALUES ('EMP1', '01', 'LT', 'Litro'), "
         "('EMP1', '01', 'KG', 'Kilo'), ('EMP1', '02', 'UN', 'Unidad')");
    exec("INSERT INTO AAT (COMPANIA, AGRUPACION, DESCRIPCION) VALUES ('EMP1', 'G2', 'Aseo'), "
         "('EMP1', 'G1', 'Ferreteria'), ('EMP2', 'G0', 'Otra empresa')");
    exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP1', '02', 'Sucursal'), "
         "('EMP1', '01', 'Principal'), ('EMP2', '00', 'Otra empresa')");
    exec("INSERT INTO LIP (LISTA_PRECIOS, DESCRIPCION) VALUES ('L2', 'Mayorista'), ('L1', 'General')");
    exec("INSERT INTO TRC (COMPANIA, INDICE, DESCRIPCION) VALUES ('EMP1', 'Ccosto', 'Centro de costo'), "
         "('EMP1', 'Area', 'Area de trabajo'), ('EMP2', 'Aaa', 'Otra empresa')");
    exec("INSERT INTO DTS (INDICE, CODIGO, DESCRIPCION) VALUES ('Area', '02', 'Ventas'), "
         "('Area', '01', 'Produccion'), ('Ccosto', '00', 'Planta')");
    exec("INSERT INTO DTX (INDICE, CODIGO, COMPANIA, DESCRIPCION) VALUES ('Area', '02', 'EMP1', 'Medellin'), "
         "('Area', '01', 'EMP1', 'Bogota'), ('Area', '00', 'EMP2', 'Otra empresa'), "
         "('Ccosto', '00', 'EMP1', 'Planta')");
    exec("INSERT INTO MND (MONEDA, DESCRIPCION) VALUES ('USD', 'Dolar'), ('COP', 'Peso')");
    exec("INSERT INTO FUN (IDFUNCIONARIO, NOMBRE, APELLIDO) VALUES ('F2', 'Lucia', 'Gomez'), "
         "('F1', 'Carlos', 'Restrepo')");
    exec("INSERT INTO FPF (FORMAPAGO, DESCRIPCION) VALUES ('CO', 'Contado'), ('CH', 'Cheque')");
    exec("INSERT INTO WAD (GRUPO, CODIGO, CAMPO_1) VALUES ('VEHIC', 'V2', 'Mario'), ('VEHIC', 'V1', 'Jorge'), "
         "('OTRO', 'V0', 'Otro grupo')");
  }
  void TearDown() override {
    // Ending the user's run comes first, because the procedure thread works with the database and
    // with this fixture's members, and both must still be there while it runs.
    user_.finish();
    DatabaseTest::TearDown();
  }

  // Runs the case's list to select, on a procedure thread, with the buffers
  // prepared as its caller prepares them.
  void start(const ListCase& c) {
    // Cleared before the thread starts, so the answer of the previous case cannot pass for this
    // one's.
    response_ = ui::Response::None;
    // The case is captured by reference and has to stay alive until finish() returns.
    user_.start([this, &c] {
      c.prepare();
      // Taken after prepare() and before the list runs; this is the state that a cancelled list
      // must restore.
      prepared_ = bufferOf(c.table);
      ui::threadState().GlobalRequest = ui::Request::Select;
      c.list();
      // Read straight after the list returns, before other work on this thread can change it.
      response_ = ui::threadState().GlobalResponse;
      after_ = bufferOf(c.table);
      chosen_ = columnOf(c.table, c.column);
    });
  }

  static std::vector<std::string> firstColumns(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> out;
    // at() throws when a row has fewer than two columns, so a list that shows too little fails
    // instead of reading past the end.
    for (const auto& row : rows) out.push_back(row.at(0) + " " + row.at(1));
    return out;
  }

  ui::ScriptedUser user_{failTest()};
  ui::Response response_ = ui::Response::None;
  std::vector<std::string> prepared_;
  std::vector<std::string> after_;
  std::string chosen_;
};

TEST_P(ListCasesTest, ListsThePreparedRangeAndLeavesTheSearchedRowChosen) {
  for (const ListCase& c : cases()) {
    SCOPED_TRACE(c.name);
    start(c);
    ASSERT_TRUE(user_.waitWindow(c.title));
    // Rows and opening position are checked before typing, since the search moves the selection.
    EXPECT_EQ(firstColumns(user_.rows("?Browse:1")), c.rows);
    EXPECT_EQ(user_.selectedRow("?Browse:1"), c.opensAt);
    ASSERT_TRUE(user_.type("?LOC:Buscar", c.search));
    EXPECT_EQ(user_.selectedRow("?Browse:1"), c.found);
    ASSERT_TRUE(user_.press("?Select"));
    // The response and the chosen value are complete only once the procedure has ended, so
    // finish() has to come before the two checks.
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Completed);
    EXPECT_EQ(chosen_, c.chosen);
  }
}

TEST_P(ListCasesTest, CancelLeavesTheWholeBufferAsTheCallerPreparedIt) {
  for (const ListCase& c : cases()) {
    SCOPED_TRACE(c.name);
    start(c);
    ASSERT_TRUE(user_.waitWindow(c.title));
    // Moving off the opening row first gives the cancel something to undo; closing at once could
    // pass even if browsing altered the buffer.
    ASSERT_TRUE(user_.chooseRow("?Browse:1", c.found));
    ASSERT_TRUE(user_.press("?Close"));
    ASSERT_TRUE(user_.finish());
    EXPECT_EQ(response_, ui::Response::Cancelled);
    EXPECT_EQ(after_, prepared_);
  }
}

// Nothing in the range: the list is empty, Select chooses nothing and the
// buffer stays as prepared.
TEST_P(ListCasesTest, AnEmptyRangeSelectsNothing) {
  // No article is seeded for EMP9, though A01 exists under EMP1, so a range that dropped the
  // company would show rows. The expected positions, search and chosen value are only
  // placeholders, as this test does not read them.
  const ListCase c{"another company", tova1::BRWART, "Articulos", "ART",
                   [] {
                     buf().ART = qb40::ARTRecord{};
                     buf().ART.COMPANIA = "EMP9";
                     buf().ART.BODEGA = "01";
                     buf().ART.ARTICULO = "A01";
                   },
                   {}, 0, "", 0, "ARTICULO", ""};
  start(c);
  ASSERT_TRUE(user_.waitWindow(c.title));
  EXPECT_TRUE(user_.rows("?Browse:1").empty());
  // With no row to choose, Select leaves the window open, which is why Close can still be pressed
  // and the response is Cancelled rather than Completed.
  ASSERT_TRUE(user_.press("?Select"));
  ASSERT_TRUE(user_.press("?Close"));
  ASSERT_TRUE(user_.finish());
  EXPECT_EQ(response_, ui::Response::Cancelled);
  EXPECT_EQ(after_, prepared_);
}

VELT1_ON_BOTH_ENGINES(ListCasesTest);

}  // namespace
}  // namespace velt1::test
