/*
 * Builds the desktop's windows and passes what the person enters to functions the host supplies.
 * The sign-on dialog hands user and password to its checker and closes or stays open by the
 * answer. The place dialog reloads its warehouses when another company is selected and gives back
 * codes, not captions. The main window turns menu entries into actions that call the opener with
 * the procedure's name. Widgets and layouts belong to their window through Qt's parent ownership,
 * so nothing here deletes them.
 */
#include "desktop_dialogs.h"

#include <map>
#include <utility>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace velt1::qt {
namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// Only Cancel is wired here. The caller connects accepted itself, since sign-on must check before
// closing while the place dialog closes at once.
QDialogButtonBox* okCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// The code of an editable combo: the item's code, or what was typed.
std::string codeOf(const QComboBox& combo) {
  // A caption such as "01 - Norte" is mapped to "01" through its item data. Text matching no item
  // is taken as typed, and so is an item without data, which Qt adds when Enter is pressed in an
  // editable combo.
  const int at = combo.findText(combo.currentText());
  if (at >= 0 && combo.itemData(at).isValid()) return combo.itemData(at).toString().toStdString();
  return combo.currentText().trimmed().toStdString();
}

}  // namespace

SignOnDialog::SignOnDialog(Checker check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)), user_(new QLineEdit(this)), password_(new QLineEdit(this)),
      notice_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Ingreso al Sistema"));
  user_->setObjectName(QStringLiteral("usuario"));
  password_->setObjectName(QStringLiteral("clave"));
  password_->setEchoMode(QLineEdit::Password);
  notice_->setObjectName(QStringLiteral("aviso"));
  notice_->setStyleSheet(QStringLiteral("color: #c00000;"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Usuario :"), user_);
  form->addRow(QStringLiteral("C&lave :"), password_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(notice_);
  QDialogButtonBox* buttons = okCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { attempt(); });
  layout->addWidget(buttons);
}

std::string SignOnDialog::user() const { return user_->text().trimmed().toStdString(); }
QString SignOnDialog::notice() const { return notice_->text(); }

void SignOnDialog::attempt() {
  // The user goes trimmed, the password exactly as typed.
  const SignOnAnswer answer = check_(user(), password_->text().toStdString());
  // The password leaves the widget as soon as it was checked.
  password_->clear();
  switch (answer.check) {
    case SignOnCheck::Ok: accept(); return;
    // Does not count as a try. The dialog closes at once, but the message stays readable through
    // notice().
    case SignOnCheck::Failed:
      notice_->setText(qText(answer.message));
      reject();
      return;
    case SignOnCheck::Refused:
      // Counted before the text is built, so the first refusal reads "intento 1 de 3" and the
      // third closes the dialog.
      ++refusals_;
      notice_->setText(QStringLiteral("%1 (intento %2 de %3)").arg(qText(answer.message)).arg(refusals_).arg(kSignOnTries));
      if (refusals_ >= kSignOnTries) reject();
      else password_->setFocus();
      return;
  }
}

PlaceDialog::PlaceDialog(const std::vector<Named>& companies, Warehouses warehouses, const PlaceChoice& initial,
                         QWidget* parent)
    : QDialog(parent), warehouses_(std::move(warehouses)), company_(new QComboBox(this)),
      warehouse_(new QComboBox(this)), site_(new QLineEdit(this)), year_(new QSpinBox(this)),
      month_(new QSpinBox(this)) {
  setWindowTitle(QStringLiteral("Compañía, Bodega y Período"));
  company_->setObjectName(QStringLiteral("compania"));
  warehouse_->setObjectName(QStringLiteral("bodega"));
  site_->setObjectName(QStringLiteral("sede"));
  year_->setObjectName(QStringLiteral("ano"));
  month_->setObjectName(QStringLiteral("mes"));
  company_->setEditable(true);
  warehouse_->setEditable(true);
  // The caption is for reading; the item data carries the bare code that findData and codeOf rely
  // on.
  for (const Named& c : companies) {
    company_->addItem(qText(c.code + (c.name.empty() ? "" : " - " + c.name)), qText(c.code));
  }
  // The ranges must come before the values: a spin box clamps to its range, 0 to 99 by default,
  // which would turn 2024 into 99. Text that is no number becomes 0 and ends at the minimum.
  year_->setRange(1801, 9999);
  month_->setRange(1, 12);
  year_->setValue(QString::fromStdString(initial.year).toInt());
  month_->setValue(QString::fromStdString(initial.month).toInt());
  site_->setText(qText(initial.site));
  // A company that is not listed is kept as typed text rather than dropped.
  const int at = company_->findData(qText(initial.company));
  if (at >= 0) company_->setCurrentIndex(at);
  else company_->setEditText(qText(initial.company));
  // Called directly because the signal is connected only further down. The list must be filled
  // before the initial warehouse can be found in it.
  fillWarehouses();
  if (const int w = warehouse_->findData(qText(initial.warehouse)); w >= 0) warehouse_->setCurrentIndex(w);
  else if (!initial.warehouse.empty()) warehouse_->setEditText(qText(initial.warehouse));
  connect(company_, &QComboBox::currentIndexChanged, this, [this] { fillWarehouses(); });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Compañía :"), company_);
  form->addRow(QStringLiteral("&Bodega :"), warehouse_);
  form->addRow(QStringLiteral("&Sede :"), site_);
  form->addRow(QStringLiteral("&Año :"), year_);
  form->addRow(QStringLiteral("&Mes :"), month_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  QDialogButtonBox* buttons = okCancel(this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void PlaceDialog::fillWarehouses() {
  warehouse_->clear();
  // Calling an empty std::function throws, so without one the list just stays empty.
  if (!warehouses_) return;
  for (const Named& w : warehouses_(codeOf(*company_))) {
    warehouse_->addItem(qText(w.code + (w.name.empty() ? "" : " - " + w.name)), qText(w.code));
  }
}

PlaceChoice PlaceDialog::choice() const {
  // The month is padded to two digits, so 3 becomes "03".
  return {codeOf(*company_), codeOf(*warehouse_), site_->text().trimmed().toStdString(),
          std::to_string(year_->value()), QStringLiteral("%1").arg(month_->value(), 2, 10, QLatin1Char('0')).toStdString()};
}

MainWindow::MainWindow(const std::vector<MenuEntry>& entries, const std::string& session, Opener open) {
  setWindowTitle(QStringLiteral("VELT1 - Control de Inventarios"));
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Archivo"));
  QAction* quit = file->addAction(QStringLiteral("&Salir"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  std::map<std::string, QMenu*> menus;
  for (const MenuEntry& entry : entries) {
    const std::string subsystem = entry.subsystem.empty() ? "Procedimientos" : entry.subsystem;
    // A reference into the map: a new subsystem starts as null and gets its menu here, and later
    // entries with the same subsystem share it. Menus stand on the bar in the order their
    // subsystems first appear, not in the map's order.
    QMenu*& menu = menus[subsystem];
    if (menu == nullptr) menu = menuBar()->addMenu(qText(subsystem));
    QAction* action = menu->addAction(qText(entry.title.empty() ? entry.name : entry.title));
    action->setObjectName(qText(entry.name));
    action->setToolTip(qText(entry.name));
    // The opener and the name are copied, since the action can fire long after the constructor's
    // arguments are gone.
    connect(action, &QAction::triggered, this, [open, name = entry.name] { open(name); });
  }
  auto* centre = new QLabel(qText(session), this);
  centre->setAlignment(Qt::AlignCenter);
  setCentralWidget(centre);
  statusBar()->showMessage(qText(session));
  resize(900, 600);
}

}  // namespace velt1::qt
