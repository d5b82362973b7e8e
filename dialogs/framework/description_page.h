#pragma once
// "Description" (14228): the element's free-text description in a rich-edit
// field (16215) that fills the page. Web addresses in the text are marked and
// open in the browser when clicked. The model keeps "\n" line ends; what the
// field gives back never carries a carriage return. One template serves
// top-level sheets and nested sheets.
#include <QPlainTextEdit>
#include <QString>
#include <QUrl>
#include <functional>

#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/typed_page.h"

namespace description_page {
inline constexpr int kTemplateId = 14228;
inline constexpr int kDescriptionEdit = 16215;
extern const VControlSpec kControls[1];
QString Caption();

// "\n" as the field shows it ("\r\n"), and back: "\r\n" and then a lone "\r"
// become "\n".
QString ToControlLineEnds(const QString &text);
QString ToModelLineEnds(const QString &text);
// The text of the field, line ends as the field keeps them.
QString TextOf(const QPlainTextEdit *edit);
// The address of the web link at the position of the text, or an empty url.
QUrl LinkAt(const QString &text, int position);
// Marks the links of the field and opens the one a left click releases on.
void AttachLinks(QPlainTextEdit *edit);

// How a clicked link is opened (the desktop's browser by default). Only http,
// https and mailto addresses are ever handed to it: a description comes from
// files and must not start programs.
using VLinkOpener = std::function<bool(const QUrl &)>;
VLinkOpener SetLinkOpener(VLinkOpener opener);
bool OpenLink(const QUrl &url);
}  // namespace description_page

template <class Page>
class VDescriptionPropPage : public VHostedPage<Page> {
 public:
  static constexpr int kTemplateId = description_page::kTemplateId;
  static constexpr int kDescriptionEdit = description_page::kDescriptionEdit;

  // On a top-level page the dialog data of the sheet (and, outside a sheet, where the page
  // reports its changes); on a nested page the owner it reports to (the nested sheet supplies
  // the dialog data).
  template <class... NotifyParent>
  explicit VDescriptionPropPage(VPageHost<Page> host = {}, NotifyParent... notifyParent)
      : VHostedPage<Page>(std::move(host), kTemplateId, description_page::Caption(), description_page::kControls,
                          notifyParent...) {
    Init();
  }

  // The text as the field shows it (kept across tab switches, written by a
  // complete transfer).
  const QString &GetDescriptionText() const { return text_; }

  bool DataToControls(bool complete) override {
    if (!complete || !this->GetDlgData()) return true;
    text_ = description_page::ToControlLineEnds(this->GetDlgData()->GetDescription());
    this->TextEdit(kDescriptionEdit)->setPlainText(text_);
    return true;
  }
  bool ControlsToData(bool complete) override {
    text_ = description_page::TextOf(this->TextEdit(kDescriptionEdit));
    if (complete && this->GetDlgData()) this->GetDlgData()->SetDescription(description_page::ToModelLineEnds(text_));
    return true;
  }

 private:
  void Init() {
    this->SetControlAnchor(kDescriptionEdit, kAnchorStretchX | kAnchorStretchY);
    StretchControlRow(this, this->Control(kDescriptionEdit));
    description_page::AttachLinks(this->TextEdit(kDescriptionEdit));
    this->WatchControl(kDescriptionEdit);
  }

  QString text_;
};

VDescriptionPropPage(VSmartPtr<VDialogData>)->VDescriptionPropPage<VMerovanDataPropPage>;
VDescriptionPropPage(VSmartPtr<VDialogData>, VNotifyParent *)->VDescriptionPropPage<VMerovanDataPropPage>;
