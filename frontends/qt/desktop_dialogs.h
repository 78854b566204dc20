// The desktop's own windows: the sign-on dialog (user and password, three
// tries), the choice of company, warehouse and period, and the main window
// whose menu opens the exported procedures. They know nothing of the
// database: the host hands them what to check and what to list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QMainWindow>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace velt1::qt {

inline constexpr int kSignOnTries = 3;

enum class SignOnCheck { Ok, Refused, Failed };
struct SignOnAnswer {
  SignOnCheck check = SignOnCheck::Refused;
  std::string message;  // Spanish, shown to the person
};

// Accepted once the check says Ok; rejected when the person cancels, when the
// check fails (the database cannot be opened) or after the third refusal.
class SignOnDialog : public QDialog {
 public:
  using Checker = std::function<SignOnAnswer(const std::string& user, const std::string& password)>;
  explicit SignOnDialog(Checker check, QWidget* parent = nullptr);

  std::string user() const;
  int refusals() const { return refusals_; }
  // The last message shown ("Usuario o clave no validos ...").
  QString notice() const;

 private:
  void attempt();

  Checker check_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLabel* notice_;
  int refusals_ = 0;
};

struct PlaceChoice {
  std::string company, warehouse, site, year, month;
};

struct Named {
  std::string code, name;
};

// Company, warehouse, site and period of the session.
class PlaceDialog : public QDialog {
 public:
  using Warehouses = std::function<std::vector<Named>(const std::string& company)>;
  PlaceDialog(const std::vector<Named>& companies, Warehouses warehouses, const PlaceChoice& initial,
              QWidget* parent = nullptr);
  PlaceChoice choice() const;

 private:
  void fillWarehouses();

  Warehouses warehouses_;
  QComboBox* company_;
  QComboBox* warehouse_;
  QLineEdit* site_;
  QSpinBox* year_;
  QSpinBox* month_;
};

struct MenuEntry {
  std::string name;       // "VELT1:DEMOBRWMVI"
  std::string title;      // Spanish; the name when empty
  std::string subsystem;  // the menu it sits in
};

class MainWindow : public QMainWindow {
 public:
  using Opener = std::function<void(const std::string& name)>;
  MainWindow(const std::vector<MenuEntry>& entries, const std::string& session, Opener open);
};

}  // namespace velt1::qt
