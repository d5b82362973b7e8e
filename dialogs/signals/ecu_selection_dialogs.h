#pragma once
// Choosing one ECU project, or one ECU instance of a system description, when an import or a
// project-assistant operation finds more than one. Neither dialog changes the model: the caller
// hands in the candidates and reads the choice after IDOK.
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VAdvancedListCtrl;

// What both choices share: a list of full rows with a sort header that sorts on a click, whose
// double click is OK.
class VChoiceListDlg : public VTableDialog {
 public:
  VAdvancedListCtrl* List() const { return list_; }

 protected:
  VChoiceListDlg(int templateId, const QString& title, std::span<const VControlSpec> controls, int listId,
                 QWidget* parent);
  // The first selected row; -1 when none is (OK on no row chooses nothing).
  int ChosenRow() const;

 private:
  VAdvancedListCtrl* list_;
};

// "ECU-Project Selection" (template 10110): the name of each ECU project in a sortable list.
class VSelectECUProjectDlg : public VChoiceListDlg {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 10110;
  static constexpr int kIcon = 10550;
  static constexpr int kPrompt = 10549;
  static constexpr int kList = 10548;
  // The prompts the callers give: the XML import's and the project assistant's.
  static constexpr int kUpdatePrompt = 10118;
  static constexpr int kReferencePrompt = 10117;

  // promptId: the string shown above the list; projects: the candidates, copied.
  VSelectECUProjectDlg(int promptId, std::vector<mr::com::ComPtr<mr::objsrv::IElement>> projects,
                       QWidget* parent = nullptr);
  // The chosen ECU project after OK; null when nothing was chosen (OK on no row) or cancelled.
  const mr::com::ComPtr<mr::objsrv::IElement>& GetSelectedProject() const { return chosen_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  int promptId_;
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> projects_;
  mr::com::ComPtr<mr::objsrv::IElement> chosen_;
};

// "Select ECU Instance of System Desription" (template 10106): one name of the ECU instances a
// system description holds.
class VSelectEcuInstOfSysDescrDlg : public VChoiceListDlg {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 10106;
  static constexpr int kList = 10541;

  explicit VSelectEcuInstOfSysDescrDlg(QStringList names, QWidget* parent = nullptr);
  // The chosen name after OK; empty when nothing was chosen or cancelled.
  const QString& GetSelectedName() const { return chosen_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  QStringList names_;
  QString chosen_;
};
