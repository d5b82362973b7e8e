/*
 * Fills a report list with the name, found version, required version and path of the libraries.
 * The fixed ones are located through their ProgIDs; the others come from the component list of the
 * design program's manifest. The constructor builds the controls and fills the list once, so a
 * dialog left open does not follow later changes of the installation.
 */
#include "dialogs/settings/about_dialog.h"


#include "dialogs/settings/settings_strings.h"
#include "platform/gui/report_list.h"
#include "platform/manifest/manifest.h"
#include "util/manifest_reader.h"
#include "util/version_texts.h"

namespace {

// Shared libraries of the wider installation, found through the ProgID they serve. One that is
// not registered shows the required version only: the dialog lists, it does not judge.
struct VFixedLibrary {
  const char* fileName;
  const char* requiredVersion;
  const char* progId;
};
constexpr VFixedLibrary kFixedLibraries[] = {
    {"Parlotte.dll", "1.2", "MRW.VudivIVIdiredi.Shared"},
    {"MR4SharedComponentProxy64.dll", "1.0", "Merovan.MR4SharedComponentActivationAPI"},
};

constexpr VControlSpec kAboutControls[] = {
    {-1, VCtl::Label, "Available libraries:", 0, 0, 2},
    {VAboutDlg::kList, VCtl::ReportList, "", 1, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

}  // namespace

VAboutDlg::VAboutDlg(QWidget* parent)
    : VTableDialog(kTemplateId, LoadResourceString(settings_text::kAboutCaption), kAboutControls, VDlgButtons::Ok,
                   parent, true),
      list_(ControlAs<VAdvancedListCtrl>(kList)) {
  list_->sortingSwitch = 1;
  resize(760, 360);
  Fill();
}

void VAboutDlg::Fill() {
  list_->AttachSortHeader();
  // "Name,130,Version,60,...": heading and width pairs.
  const QStringList parts = QString::fromLatin1(kComponentVersionColumns).split(QLatin1Char(','));
  // Two parts make one column: "Name,130,Version,60" gives column 0 "Name" with width 130 and
  // column 1 "Version" with width 60. A heading at the end without a width is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) list_->InsertColumn(i / 2, parts[i], parts[i + 1].toInt());
  auto addRow = [this](const QString& name, const QString& version, const QString& required, const QString& path) {
    // The row index returned by the insertion is used for the other three cells, so they land
    // beside their name.
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, name);
    list_->InsertOrSetItem(row, 1, version);
    list_->InsertOrSetItem(row, 2, required);
    list_->InsertOrSetItem(row, 3, path);
  };
  for (const VFixedLibrary& f : kFixedLibraries) {
    const QString path = GetInProcServerPathOfProgId(QLatin1String(f.progId));
    // Without a path there is no file to ask, so the version stays empty as well.
    addRow(QLatin1String(f.fileName), path.isEmpty() ? QString() : GetFileVersionText(path),
           QLatin1String(f.requiredVersion), path);
  }
  try {
    for (const VComponentVersion& c : GetComponentVersionList(mr::manifest::kDesignProgram))
      addRow(c.name, c.version, c.requiredVersion, c.path);
  } catch (const std::exception&) {
    // Without the application manifest the fixed rows stay.
  }
  // Sorted only after both sources have added their rows, so fixed and manifest libraries stand
  // together by name.
  list_->SortByColumn(0, true);
  list_->resizeColumnToContents(0);
}
