// The window the request browses share: the request list over PAF, the items
// of the selected request below it, the two searches, the quota panel and
// the items' total. Each browse is one kind of it: the kind picks the
// window's controls, the lists' columns, their colours, the default filter
// and the row rules, and the browse's own window manager (derived from
// RequestBrowseWindow) adds its buttons' actions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/window_frame.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/ui/binding.h"
#include "platform/ui/browse_class.h"
#include "platform/ui/control_def.h"
#include "platform/ui/window.h"

namespace velt1::requests {

// One bit per browse, so a control or column can belong to several.
enum RequestBrowseKind : unsigned {
  kTranscription = 1,  // BrwPAF: authorisation, items, quota test
  kInactivation = 2,   // BrwPAFINAC
  kAgreement = 4,      // BrwPAFConvenio: a selection list
  kCancellation = 8,   // BrwPAFVecAnula: a window of its own design
};

// Which items of the selected request the item list shows.
enum class ItemRule { NothingDelivered, SomethingDelivered, Every };

// The window's variables.
struct RequestBrowseLocals {
  Text<16> PEDIDO;
  Text<20> NAVEGACION;
  Date FECHA = 0;
  double saldo = 0;
  double TOTAL = 0;
  double SALDOU = 0;
  std::int32_t MNJ_CONVEVIO = 0;
  std::int32_t dateSwitch = 0;  // "PAF:FECHA": 1 lists today's requests only
  Text<4> ENTREGARA;
  Text<40> ESTADO;
  Text<10> datePicture;  // "Sys:FormatFecha"
  // The item's article, read in the current warehouse.
  Text<60> DESCRIPCION;
  double PESO = 0;
  // The quota panel's copy of the quota globals.
  double VLRCUPO = 0;
  double PERIODICIDAD = 0;
  double VLRUTILIZADO = 0;
  Text<20> company;
};

// The window of a kind, with the given title; it lives as long as the
// program.
const ui::WindowDef& requestBrowseWindow(RequestBrowseKind kind, std::string_view title);
// The fields of a kind's lists, in order: their columns, then what the rows
// carry unseen. A name is a column of the list's table, or a window
// variable ("LOC:SALDO").
std::vector<std::string_view> requestListFields(RequestBrowseKind kind);
std::vector<std::string_view> itemListFields(RequestBrowseKind kind);
// The 0-based column of the request list that shows `field`; -1 when none.
int requestListColumn(RequestBrowseKind kind, std::string_view field);
// The record buffers and locals the controls show.
ui::Bindings requestBrowseBindings(RequestBrowseLocals& loc);

class RequestList : public ui::BrowseClass {
 public:
  RequestList(ui::WindowManager& manager, RequestBrowseKind kind, RequestBrowseLocals& loc);
  void SetQueueRecord(ui::BrowseRow& row) override;

 private:
  RequestBrowseLocals& loc_;
  int navigationColumn_ = -1;  // coloured unless the request is registered ("T")
  int stateColumn_ = -1;       // coloured when inactivated ("9")
};

class ItemList : public ui::BrowseClass {
 public:
  ItemList(ui::WindowManager& manager, ItemRule rule, RequestBrowseLocals& loc);
  void attach(RequestList& requests) { requests_ = &requests; }
  ui::RecordStatus ValidateRecord() override;
  void SetQueueRecord(ui::BrowseRow& row) override;
  // LOC:TOTAL: the requested quantities of the items the list shows.
  void ResetFromView() override;
  // The SQL condition of the rule; empty for every item.
  std::string ruleCondition() const;

 private:
  ItemRule rule_;
  RequestBrowseLocals& loc_;
  RequestList* requests_ = nullptr;
};

class RequestBrowseWindow : public frame::ProcedureWindow<ui::WindowManager> {
 public:
  RequestBrowseWindow(std::string_view label, RequestBrowseKind kind, ui::Window& window, RequestBrowseLocals& loc);

  // Binds the lists; `withSortHeaders` gives them header-click sorting and
  // `requestButtons`, `itemButtons` their frame buttons.
  void attach(RequestList& requests, ItemList& items, const frame::BrowseButtons& requestButtons = {},
              const frame::BrowseButtons& itemButtons = {}, bool withSortHeaders = true);

  Level TakeAccepted() override;
  Level TakeNewSelection() override;

 protected:
  void OpenTables() override;
  Level AfterOpen() override;
  void SetupBrowses() override;

  // The request list's filter at opening (and on a refresh).
  virtual std::string defaultFilter() const = 0;
  // The conditions a search starts from: company, and warehouse unless the
  // browse spans all of them.
  virtual bool searchesByWarehouse() const { return true; }
  // Whether the browse shows the quota panel and reads the six settings.
  bool transcriptionFamily() const { return (kind_ & kCancellation) == 0; }

  // Sets the request list's filter and reads both lists again; with the
  // date switch on, only today's requests pass.
  void applyFilter(const std::string& condition);
  std::string dateLimited(const std::string& condition) const;
  void addField(ui::BrowseClass& list, std::string_view field);
  // What both searches begin with, up to and including its last " AND ".
  std::string searchStart() const;
  void BuscarPorPedido();
  void BuscarPorNavegacion();
  // The quota panel for the request in the buffer: O_VERCUPO(…, 0).
  void MostrarCupo();
  // Copies the quota globals into the panel and shows it.
  void showQuota();

  RequestList& requests() { return *requests_; }
  ItemList& items() { return *items_; }
  RequestBrowseLocals& loc() { return loc_; }
  RequestBrowseKind kind() const { return kind_; }
  // The clipped company and warehouse of the user, as literals.
  static std::string companyLiteral();
  static std::string warehouseLiteral();

 private:
  RequestBrowseKind kind_;
  RequestBrowseLocals& loc_;
  RequestList* requests_ = nullptr;
  ItemList* items_ = nullptr;
};

// A date as the engine's date literal, the "@D12" form both engines compare
// with a date column.
std::string engineDate(Date day);

// A request number typed into a search, as the number it reads as, written
// with eight digits ("123" -> "00000123").
std::string eightDigitRequest(std::string_view typed);

}  // namespace velt1::requests
