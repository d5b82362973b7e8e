/*
 * Builds the window of an editor document from the pane layouts of its template, either as one
 * content widget filling the frame or as a strip of tabs. The document is asked first for tab
 * count and captions, and -1 passes the question to the template. Layouts are addressed by path:
 * "0" is the root, and each nested pane adds a character. The frame's constructor sets the create
 * context, then OnCreateClient builds the views and sends their initial updates. Later,
 * notifications make the content rebuild itself, while UpdateTabs reorders an existing strip.
 */
#include "ui/editor_frame.h"

#include <QIcon>

#include <QCloseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "core/object/notify_message.h"
#include "platform/gui/splitter_wnd.h"
#include "ui/editor_doc.h"
#include "ui/editor_template.h"
#include "ui/ui_strings.h"

namespace {
// Both ends belong to the range, which gives 16 ids. Both OnCmdMsg methods return false for them
// at once, so no view is offered these commands.
constexpr int kFirstRecentFile = 57616;
constexpr int kLastRecentFile = 57631;
constexpr int kIdealPaneSize = 150;

bool IsRecentFileCommand(int id) { return id >= kFirstRecentFile && id <= kLastRecentFile; }

// The cast relies on MakeHostLayout having run on the host. A child added earlier is not removed
// here.
void SetSoleChild(QWidget* host, QWidget* child) {
  auto* layout = static_cast<QVBoxLayout*>(host->layout());
  layout->addWidget(child);
}

QVBoxLayout* MakeHostLayout(QWidget* host) {
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}
}  // namespace

// ---- content ----

VTabEditorFrameContent::VTabEditorFrameContent(VTabEditorFrame* frame)
    : QWidget(frame), VIWndBaseImpl(this), frame_(frame) {
  MakeHostLayout(this);
  // Paired with the removal in the destructor; otherwise the manager would keep a pointer to a
  // destroyed listener.
  GetNotifyManager()->AddListener(this);
}

VTabEditorFrameContent::~VTabEditorFrameContent() { GetNotifyManager()->RemoveListener(this); }

// Recurses over the layout tree: with two panes, path "0" yields "01" and "02", and if "01" is
// itself a splitter, its panes are "011" and "012". Needs a template and a parent, else returns
// null. Only frame_ is used, so a content object that is never shown can call it too.
QWidget* VTabEditorFrameContent::BuildSplitter(int tab, const QString& path, QWidget* parent) {
  VTabEditorDocTemplate* t = frame_->GetTemplate();
  if (!t || !parent) return nullptr;
  const QString kind = t->GetPaneLayout(tab, path);
  // A horizontal splitter stacks its panes in rows, a vertical one puts them side by side.
  auto* s = new VSplitterWndEx(kind == kHorizontalSplitter ? Qt::Vertical : Qt::Horizontal, parent);
  s->SetCreateContext(frame_->GetCreateContext());
  const int n = t->GetPaneCount(tab, path);
  QList<int> sizes;
  for (int i = 0; i < n; ++i) {
    const QString child = path + QChar(u'1' + i);
    QWidget* pane = nullptr;
    if (t->GetPaneLayout(tab, child) == kNoneSplitter) {
      const VViewClass* cls = t->GetPaneViewClass(tab, child);
      if (!cls) {
        pane = new QWidget(s);  // an empty pane
      } else {
        pane = frame_->CreateView(cls, s);
        // The splitter is still returned, with the panes added so far and one size for each of
        // them.
        if (!pane) break;  // keep what exists
      }
    } else {
      pane = BuildSplitter(tab, child, s);
      if (!pane) {
        // The panes made so far are children of the splitter and go with it.
        delete s;
        return nullptr;
      }
    }
    s->addWidget(pane);
    sizes.append(kIdealPaneSize);
  }
  // Equal sizes act as weights: the splitter scales them to its real extent, so the panes start
  // out with equal shares, subject to their size limits.
  s->setSizes(sizes);
  return s;
}

bool VTabEditorFrameContent::BuildLayout(bool sendInitialUpdate) {
  VEditorDoc* doc = frame_->GetDocument();
  VTabEditorDocTemplate* t = frame_->GetTemplate();
  if (!doc || !t) return false;
  int tab = doc->GetTabCaptionId(0);
  if (tab == -1) {
    tab = t->GetTabCaptionId(0);
    // The document had no tab of its own to name, so it is told which one the template supplied.
    doc->SetCaptionId(tab);
  }
  // Recorded before building, so after a failed build OnNotify does not try the same tab again.
  builtCaption_ = tab;
  if (t->GetPaneLayout(tab, QStringLiteral("0")) != kNoneSplitter) {
    QWidget* root = BuildSplitter(tab, QStringLiteral("0"), this);
    if (!root) return false;
    root_ = root;
    SetSoleChild(this, root);
    WndBaseOf(root)->SetActive(true);
    // Sent only once the whole tree exists, so a view can find its sibling panes during its
    // initial update.
    if (sendInitialUpdate) SendInitialUpdate();
    return true;
  }
  QWidget* view = frame_->CreateView(t->GetPaneViewClass(tab, QStringLiteral("0")), this);
  if (!view) return false;
  SetSoleChild(this, view);
  root_ = view;
  if (VIWndBase* b = WndBaseOf(view)) b->SetActive(true);
  if (auto* v = dynamic_cast<VViewWndBaseImpl*>(view)) v->OnInitialUpdate();
  return true;
}

void VTabEditorFrameContent::SendInitialUpdate() { SendInitialUpdateToDescendants(root_); }

bool VTabEditorFrameContent::SetLocked(bool state) {
  if (root_)
    if (VIWndBase* b = WndBaseOf(root_)) b->SetLocked(state);
  return VIWndBaseImpl::SetLocked(state);
}

void VTabEditorFrameContent::SaveViewState() {
  if (root_)
    if (VIWndBase* b = WndBaseOf(root_)) b->SaveViewState();
}

bool VTabEditorFrameContent::OnCmdMsg(int id, int code) {
  if (IsRecentFileCommand(id) || !root_) return false;
  VIWndBase* b = WndBaseOf(root_);
  return b && b->OnCmdMsg(id, code);
}

// Type 1 always leads to the layout check; type 102 does so only if one of its items belongs to
// this document.
void VTabEditorFrameContent::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  const int type = message->GetTypeId();
  VEditorDoc* doc = frame_->GetDocument();
  if (!doc || (type != 1 && type != 102)) return;
  if (type == 102) {
    auto* n = dynamic_cast<VNotifyMessage*>(message.Get());
    bool mine = false;
    if (n)
      for (const auto& [key, payload] : n->GetItems())
        if (payload && doc->IsEditorForItem(payload->item)) mine = true;
    if (!mine) return;
  }
  // The layout follows the component's kind: rebuilt when the document now asks for another tab.
  const int wanted = doc->GetTabCaptionId(0);
  // -1 means the document leaves the choice to the template, so the layout already built stays.
  if (wanted != -1 && wanted != builtCaption_) frame_->RebuildContent();
}

// ---- frame ----

VTabEditorFrame::VTabEditorFrame(VEditorDoc* doc, QWidget* parent) : QWidget(parent), VIWndBaseImpl(this), doc_(doc) {
  MakeHostLayout(this);
  doc_->frame_ = this;
  setMinimumSize(doc_->MinFrameWidth(), doc_->MinFrameHeight());
  setWindowTitle(doc_->GetTitle());
  // The signal reports later changes only, which is why the current title is set directly
  // beforehand.
  connect(doc_, &VEditorDoc::titleChanged, this, &QWidget::setWindowTitle);
  VCreateContext ctx;
  ctx.currentDocument = doc_;
  ctx.newDocTemplate = doc_->GetDocTemplate();
  ctx.currentFrame = this;
  SetCreateContext(&ctx);
}

VTabEditorFrame::~VTabEditorFrame() {
  // The link is cleared only if it still points here, so another frame that took over the document
  // keeps it.
  if (doc_ && doc_->frame_ == this) doc_->frame_ = nullptr;
}

VTabEditorDocTemplate* VTabEditorFrame::GetTemplate() const { return doc_ ? doc_->GetDocTemplate() : nullptr; }

QWidget* VTabEditorFrame::CreateView(const VViewClass* cls, QWidget* parent) {
  if (!cls || !cls->IsWindowClass()) return nullptr;
  QWidget* w = cls->create(parent);
  if (!w) return nullptr;
  // The context arrives after create has returned, so a view's constructor cannot rely on it.
  if (VIWndBase* b = WndBaseOf(w)) b->SetCreateContext(GetCreateContext());
  return w;
}

bool VTabEditorFrame::OnCreateClient() {
  VTabEditorDocTemplate* t = GetTemplate();
  if (!doc_ || !t) return false;
  int count = doc_->GetTabCount();
  // Zero means different things by source: from the document it selects the single layout, from
  // the template it makes creation fail.
  if (count == -1) {
    count = t->GetTabCount();
    if (count == 0) return false;
  }
  bool ok = false;
  if (count > 0) {
    tabs_ = new VAppTabWnd(3, 1, this);
    layout()->addWidget(tabs_);
    ok = true;
    for (int i = 0; i < count && ok; ++i) {
      int tab = doc_->GetTabCaptionId(i);
      if (tab == -1) tab = t->GetTabCaptionId(i);
      // Initial updates are held back until all tabs exist and the first one is active. A tab that
      // fails ends the loop, and the earlier ones stay.
      ok = CreateTabContent(tab, -1, false);
    }
    tabs_->SetActive(true);
    tabs_->ActivateTab(0);
    for (int i = 0; i < tabs_->GetTabCount(); ++i) SendInitialUpdateToDescendants(tabs_->GetTabPage(i));
  } else {
    content_ = new VTabEditorFrameContent(this);
    layout()->addWidget(content_);
    ok = content_->BuildLayout(true);
    if (ok) content_->SetActive(true);
  }
  if (const int icon = doc_->GetFrameIconId()) setWindowIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
  return ok;
}

bool VTabEditorFrame::CreateTabContent(int captionId, int position, bool sendInitialUpdate) {
  VTabEditorDocTemplate* t = GetTemplate();
  if (!t || !tabs_) return false;
  QWidget* page = nullptr;
  if (t->GetPaneLayout(captionId, QStringLiteral("0")) != kNoneSplitter) {
    // A splitter-rooted tab is built the same way as the single layout.
    VTabEditorFrameContent builder(this);
    // The page's parent is the tab window, not the temporary builder, so it outlives the builder
    // at the end of this block.
    page = builder.BuildSplitter(captionId, QStringLiteral("0"), tabs_);
    if (!page) return false;
    page->setParent(nullptr);
  } else {
    page = CreateView(t->GetPaneViewClass(captionId, QStringLiteral("0")), tabs_);
    if (!page) return false;
  }
  const QString caption = UiString(captionId);
  page->setProperty("captionId", captionId);
  if (position < 0)
    tabs_->AddTab(page, caption);
  else
    tabs_->InsertTab(position, page, caption);
  if (sendInitialUpdate) {
    if (auto* v = dynamic_cast<VViewWndBaseImpl*>(page)) v->OnInitialUpdate();
    SendInitialUpdateToDescendants(page);
  }
  return true;
}

// Tabs are matched by caption text, so two ids with the same text count as the same tab.
int VTabEditorFrame::FindTab(int captionId) const {
  if (captionId == 0 || !tabs_) return -1;
  const QString caption = UiString(captionId);
  for (int i = 0; i < tabs_->GetTabCount(); ++i)
    if (tabs_->GetTabCaption(i) == caption) return i;
  return -1;
}

// Works from left to right, so that after step i the tabs 0 to i are the wanted ones. With tabs A,
// B, C and C, A wanted, C moves to the front, A is then in place, and B is left at the end and
// deleted.
void VTabEditorFrame::UpdateTabs() {
  VTabEditorDocTemplate* t = GetTemplate();
  if (!tabs_ || !doc_ || !t) return;
  QWidget* active = tabs_->GetTabPage(tabs_->GetActiveTab());
  const int count = doc_->GetTabCount();
  if (count == -1) return;
  for (int i = 0; i < count; ++i) {
    int tab = doc_->GetTabCaptionId(i);
    if (tab == -1) tab = t->GetTabCaptionId(i);
    const int c = FindTab(tab);
    if (c == -1) {
      CreateTabContent(tab, i, true);
    } else if (c != i) {
      QWidget* page = tabs_->RemoveTab(c);
      tabs_->InsertTab(i, page, UiString(tab));
    }
  }
  while (tabs_->GetTabCount() > count) delete tabs_->RemoveTab(tabs_->GetTabCount() - 1);
  // The remembered page is only compared by address, since it may just have been deleted; in that
  // case the first tab becomes active.
  int index = 0;
  for (int i = 0; i < tabs_->GetTabCount(); ++i)
    if (tabs_->GetTabPage(i) == active) index = i;
  tabs_->ActivateTab(index);
}

void VTabEditorFrame::RebuildContent() {
  if (!content_) return;
  if (QWidget* old = content_->root_) {
    old->hide();
    // Deletion waits for the event loop, because the call may come from a view inside the old
    // tree. Hidden, the old root takes no room in the layout meanwhile.
    old->deleteLater();
    content_->root_ = nullptr;
  }
  content_->BuildLayout(true);
}

bool VTabEditorFrame::SetLocked(bool state) {
  // OnCreateClient creates either the content or the tabs, never both.
  if (content_)
    content_->SetLocked(state);
  else if (tabs_)
    tabs_->SetLocked(state);
  return VIWndBaseImpl::SetLocked(state);
}

void VTabEditorFrame::SaveViewState() {
  if (content_) content_->SaveViewState();
  if (tabs_) tabs_->SaveViewState();
}

bool VTabEditorFrame::OnCmdMsg(int id, int code) {
  if (IsRecentFileCommand(id)) return false;
  if (content_) return content_->OnCmdMsg(id, code);
  return tabs_ && tabs_->OnCmdMsg(id, code);
}

void VTabEditorFrame::closeEvent(QCloseEvent* event) {
  VTabEditorDocTemplate* t = GetTemplate();
  // CanCloseFrame may also save the document, so it is called only for a real attempt to close.
  // Without a document or template the frame closes unasked.
  if (t && doc_ && !doc_->CanCloseFrame()) {
    event->ignore();
    return;
  }
  event->accept();
}
