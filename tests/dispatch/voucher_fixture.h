// The data of the voucher tests: request K-1 of company EMP1, warehouse 01
// ("Central"), its articles A (tax code 16, rate 16 %) and B (no tax code),
// the requester's and the contracting company's third parties, and the
// destination files in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "components/nuv40/output_globals.h"
#include "interfaces/qb40.h"
#include "platform/core/text.h"
#include "platform/report/metafile_reader.h"
#include "platform/ui/thread_state.h"
#include "requests/request_globals.h"
#include "support/signed_on_test.h"
#include "support/temp_folder.h"

namespace velt1::test {

class VoucherTest : public SignedOnTest {
 protected:
  void SetUp() override {
    SignedOnTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    GLO::EMPRESA.set("Empresa Uno");
    GLO::NIT.set("800100");
    GLO::CNSPAF = "K-1";
    exec("INSERT INTO VSV (IDVARIABLE, DESCRIPCION, TIPO, VALOR) VALUES ('Rpt:Logo', 'Logo', 'Alfanumerica', '')");
    exec("INSERT INTO BDG (COMPANIA, BODEGA, DESCRIPCION) VALUES ('EMP1', '01', 'Central')");
    exec("INSERT INTO ART (COMPANIA, BODEGA, ARTICULO, DESCRIPCION, UND, IVA) VALUES "
         "('EMP1', '01', 'A', 'Guantes', 'CAJ', '16'), ('EMP1', '01', 'B', 'Gasas', 'UND', '')");
    exec("INSERT INTO IPF (COMPANIA, CODIGO, DESCRIPCION, TASA) VALUES ('EMP1', '16', 'General', 16)");
    exec("INSERT INTO PRO (IDTERCERO, NIT, RAZONSOCIAL) VALUES ('F2', '9001', 'Eva Rios SA'), "
         "('C1', '9002', 'Clinica Uno')");
    exec("INSERT INTO PAF (CNSPAF, COMPANIA, BODEGA, PEDIDO, F_PEDIDO, IDNAVEGACION, COD_PIDIO, NOM_PIDIO, "
         "COD_ENTREGA, NOM_ENTREGA, IDCONTRATANTE, USUARIO, TRAMITE) VALUES ('K-1', 'EMP1', '01', '00000123', " +
         dateLiteral(2025, 3, 5) + ", 'NAV-7', 'F1', 'Luis Paz', 'F2', 'Eva Rios', 'C1', 'ana', '1')");
    NUV::TMPFILE.set((folder_ / "salida").string());
    NUV::DESTINO.set("Archivo");
  }
  void TearDown() override {
    NUV::DESTINO.set("");
    SignedOnTest::TearDown();
  }

  // An item row with its classifiers named after the article.
  static qb40::PAFDRecord row(const std::string& number, const std::string& article, double requested,
                              double delivered, double toDeliver, double toReturn, double price) {
    qb40::PAFDRecord r;
    r.CNSPAF = "K-1";
    r.ITEM_P = number;
    r.ARTICULO = article;
    r.Q_P_SOLICITA = requested;
    r.Q_P_APROB_T = delivered;
    r.Q_P_APROB_P = toDeliver;
    r.Q_P_APROB_D = toReturn;
    r.PRECIO = price;
    r.CCOSTO = "C" + article;
    r.DPTO = "D" + article;
    r.SUCURSAL = "S" + article;
    r.UBICACION = "U" + article;
    r.AREA = "A" + article;
    r.SECCION = "E" + article;
    r.GRUPO = "G" + article;
    r.SUBGRUPO = "SG" + article;
    r.PROYECTO = "P" + article;
    return r;
  }
  void insert(const qb40::PAFDRecord& r) {
    qb40::buffers().PAFD = r;
    ASSERT_EQ(qb40::managers().PAFD.insert(), Level::Benign) << qb40::managers().PAFD.fileError();
  }
  // The request into the PAF buffer, as a caller leaves it.
  void loadRequest() {
    qb40::buffers().PAF.CNSPAF = "K-1";
    ASSERT_EQ(qb40::managers().PAF.tryFetch("PAFLLAVE0"), Level::Benign);
  }

  std::vector<std::string> archivo() const { return linesOf((folder_ / "salida.kvx").string()); }
  // The texts of the first page, trimmed.
  std::vector<std::string> pageTexts() const {
    std::vector<std::string> texts;
    if (const auto page = report::readMetafile((folder_ / "salida001.wmf").string())) {
      for (const auto& t : page->texts) texts.push_back(trim(t.text));
    }
    return texts;
  }
  static bool shows(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  std::vector<std::string> indexLines() const { return linesOf((folder_ / "salida.pqz").string()); }

  TempFolder folder_;
};

// The fields of a line split at `separator`.
inline std::vector<std::string> fieldsOf(const std::string& line, char separator) {
  std::vector<std::string> out(1);
  for (const char c : line) {
    if (c == separator) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

}  // namespace velt1::test
