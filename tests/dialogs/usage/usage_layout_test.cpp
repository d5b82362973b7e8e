// The usage dialogs lay out as their anchors say: the list or trees take the room, the buttons
// stay right and the Close button bottom right. Set MR_SCREENSHOT_DIR to keep a picture of each.
#include <QDir>
#include <QImage>
#include <QTreeWidget>

#include "dialogs/usage/duplicate_uuids_dialog.h"
#include "dialogs/usage/object_usage_dialog.h"
#include "dialogs/usage/usage_strings.h"
#include "usage_fixture.h"

namespace {

class UsageLayoutTest : public UsageTest {};

TEST_F(UsageLayoutTest, ListsTakeTheRoomAndButtonsStayRight) {
  QList<QPair<QString, QImage>> pictures;
  auto check = [&](QDialog* d, const QString& name, int listId) {
    d->resize(900, 480);
    QApplication::processEvents();
    QWidget* list = d->findChild<QWidget*>(QString::number(listId));
    QWidget* close = d->findChild<QWidget*>(QString::number(name == "object_usage" ? kIdCancel : usage_ctl::kClose));
    ASSERT_TRUE(list && close) << name.toStdString();
    const QRect l(list->mapTo(d, QPoint(0, 0)), list->size());
    const QRect c(close->mapTo(d, QPoint(0, 0)), close->size());
    EXPECT_GT(l.width(), d->width() / 2) << name.toStdString();
    EXPECT_GT(l.height(), d->height() / 2) << name.toStdString();
    EXPECT_GT(c.left(), d->width() / 2) << name.toStdString();
    EXPECT_GT(c.top(), d->height() / 2) << name.toStdString();
    pictures << qMakePair(name, d->grab().toImage());
  };
  {
    VUnusedObjectDlg dialog(VUnusedObjectDlgData({72}, VUnusedObjectFilter{255, false, false}));
    RunScripted<VUnusedObjectDlg, VUnusedObjectDlg>(dialog, [&](VUnusedObjectDlg* d) {
      check(d, "unused_objects", usage_ctl::kList);
    });
  }
  {
    VDuplicateUUIDsDlg dialog{VDuplicateUUIDsDlgData()};
    RunScripted<VDuplicateUUIDsDlg, VDuplicateUUIDsDlg>(dialog, [&](VDuplicateUUIDsDlg* d) {
      check(d, "duplicate_uuids", usage_ctl::kList);
    });
  }
  {
    VObjectUsageDialog dialog(Find("/Interfaces/SpeedIf").Get());
    RunScripted<VObjectUsageDialog, VObjectUsageDialog>(dialog, [&](VObjectUsageDialog* d) {
      d->Sheet()->UsagePage(0)->Tree()->topLevelItem(0)->setExpanded(true);
      check(d, "object_usage", usage_ctl::kReferencingTree);
    });
  }
  ASSERT_EQ(pictures.size(), 3);
  const QString keep = qEnvironmentVariable("MR_SCREENSHOT_DIR");
  if (!keep.isEmpty())
    for (const auto& [name, image] : pictures) image.save(QDir(keep).filePath(name + ".png"));
}

}  // namespace
