// The classifiers and item groupings of the demonstration data. The
// adjustment entry "03" asks for a cost centre (values common to every
// company) and a location (values per company) whose value fills its area.
#include <string_view>

#include "components/qb40/demo_writer.h"

namespace velt1::qb40::demo {
namespace {

// perCompany is written twice: as a number in DTR:INDCIA and as "1" or "0" in TRC:INDCIA.
struct Classifier {
  std::string_view code, description;
  int perCompany;     // DTR:INDCIA: values in DTX per company, else in DTS
  bool hierarchical;  // TRC:INDJERARQUIA "1": a value fills its children
};
constexpr Classifier kClassifiers[] = {
    {"Ccosto", "Centro de costo", 0, false},
    {"Ubicacion", "Ubicación", 1, true},
    {"Area", "Área", 0, false},
};
// The type itself, the inventory adjustment entry, is defined in kTransactionTypes of
// demo_data.cpp.
constexpr std::string_view kRuledTransaction = "03";

struct Value {
  std::string_view classifier, code, description;
};
// Ubicacion values go to DTX once per company, the others to DTS once for all. Both loops that
// split them test for the code "Ubicacion", not for perCompany, so another classifier with values
// per company needs those tests changed as well.
constexpr Value kValues[] = {
    {"Ccosto", "ADM", "Administración"}, {"Ccosto", "PRD", "Producción"}, {"Ccosto", "VEN", "Ventas"},
    {"Area", "ALM", "Almacén"},          {"Area", "PAT", "Patio"},
    {"Ubicacion", "EST1", "Estantería 1"}, {"Ubicacion", "PAT1", "Patio de cargue"},
};

// A location value and the area it implies.
struct Link {
  std::string_view location, area;
};
// Both sides name codes from kValues: choosing location EST1 implies area ALM, and PAT1 implies
// PAT.
constexpr Link kLinks[] = {{"EST1", "ALM"}, {"PAT1", "PAT"}};

void addDefinitions(DemoWriter& out) {
  for (const Classifier& c : kClassifiers) {
    DTRRecord row;
    row.INDICE = c.code;
    row.DESCRIPCION = c.description;
    row.INDCIA = c.perCompany;
    out.add(row);
  }
  for (const Value& v : kValues) {
    if (v.classifier == "Ubicacion") continue;
    DTSRecord row;
    row.INDICE = v.classifier;
    row.CODIGO = v.code;
    row.DESCRIPCION = v.description;
    out.add(row);
  }
}

// For one company this gives three classifier types, two location values and two links from a
// location to its area.
void addCompanyClassifiers(DemoWriter& out, std::string_view company) {
  for (const Classifier& c : kClassifiers) {
    TRCRecord type;
    type.COMPANIA = company;
    type.INDICE = c.code;
    type.DESCRIPCION = c.description;
    type.INDJERARQUIA = c.hierarchical ? "1" : "0";
    type.INDCIA = c.perCompany != 0 ? "1" : "0";
    out.add(type);
  }
  for (const Value& v : kValues) {
    if (v.classifier != "Ubicacion") continue;
    DTXRecord row;
    row.INDICE = v.classifier;
    row.CODIGO = v.code;
    row.COMPANIA = company;
    row.DESCRIPCION = v.description;
    out.add(row);
  }
  for (const Link& l : kLinks) {
    DTUPRecord row;
    row.COMPANIA = company;
    row.INDICEPAPA = "Ubicacion";
    row.CODIGOPAPA = l.location;
    row.INDICEHIJO = "Area";
    row.CODIGOHIJO = l.area;
    out.add(row);
  }
}

// Each warehouse gets three rules, one per classifier, so a line of type "03" asks for Ccosto,
// Ubicacion and Area wherever it is entered.
void addRules(DemoWriter& out) {
  for (const Warehouse& w : kWarehouses) {
    for (const Classifier& c : kClassifiers) {
      TRRRecord rule;
      rule.COMPANIA = w.company;
      rule.BODEGA = w.code;
      rule.TRANS = kRuledTransaction;
      rule.INDICE = c.code;
      out.add(rule);
    }
  }
}

struct Grouping {
  std::string_view code, description;
  std::string_view items[4];  // the grouping's items; blanks end the list
};
constexpr Grouping kGroupings[] = {
    {"GEN", "Todos los artículos", {"A001", "A002", "A003", "K001"}},
    {"OBRA", "Materiales de obra", {"A002", "A003", "", ""}},
};

}  // namespace

// The definitions are written once, outside the company loop, because DTR and DTS rows are filled
// without a company. The rules take their company from the warehouse and so need no company loop
// either.
void addClassifiers(DemoWriter& out) {
  addDefinitions(out);
  for (std::string_view company : kCompanyCodes) addCompanyClassifiers(out, company);
  addRules(out);
}

// A grouping belongs to a company while its members are listed per warehouse, hence the two
// passes. Each warehouse gets six member rows, four for GEN and two for OBRA.
void addGroupings(DemoWriter& out) {
  for (std::string_view company : kCompanyCodes) {
    for (const Grouping& g : kGroupings) {
      AATRecord grouping;
      grouping.COMPANIA = company;
      grouping.AGRUPACION = g.code;
      grouping.DESCRIPCION = g.description;
      out.add(grouping);
    }
  }
  for (const Warehouse& w : kWarehouses) {
    for (const Grouping& g : kGroupings) {
      for (std::string_view item : g.items) {
        // Shorter groupings pad the array, as OBRA does with two blanks; without this test they
        // would become members with an empty ARTICULO.
        if (item.empty()) continue;
        AAIRecord member;
        member.COMPANIA = w.company;
        member.AGRUPACION = g.code;
        member.BODEGA = w.code;
        member.ARTICULO = item;
        out.add(member);
      }
    }
  }
}

}  // namespace velt1::qb40::demo
