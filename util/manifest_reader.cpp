#include "util/manifest_reader.h"

#include "platform/com/comerror.h"
#include "platform/com/comptr.h"
#include "platform/manifest/manifest.h"
#include "platform/objsrv/model_names.h"
#include "util/application_manifest_access.h"
#include "util/format.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

namespace {

using namespace model_names;
using mr::manifest::IManifestComponent;
using mr::manifest::IManifestComponentList;

constexpr int kMsgInconsistent = 24213;
constexpr int kMsgClassMissing = 24214;
constexpr int kMsgConfigUnreadable = 24216;
constexpr int kMsgWrongVersion = 24217;
constexpr int kMsgCannotLoad = 24218;

QString Message(int id, std::initializer_list<FormatArg> args = {}) {
  return FormatText(LoadResourceString(id), args);
}

ComPtr<IManifestComponent> ItemAt(IManifestComponentList* list, std::int32_t i) {
  IManifestComponent* raw = nullptr;
  ThrowIfFailed(list->get_Item(i, &raw));
  return ComPtr<IManifestComponent>::Attach(raw);
}

ComPtr<IManifestComponentList> ComponentsOf(mr::manifest::IApplicationManifest* manifest,
                                            std::int32_t application) {
  IManifestComponentList* raw = nullptr;
  ThrowIfFailed(manifest->GetApplication(application, &raw));
  return ComPtr<IManifestComponentList>::Attach(raw);
}

}  // namespace

QString FormatVersionNumbers(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return FormatText(QStringLiteral("%d.%d.%d.%d"), {a, b, c, d});
}

QStringList CollectComponentProblems(IManifestComponent* component, const QString& programFolder) {
  QString description, fileName, className, relative;
  std::int32_t r[4] = {}, f[4] = {};
  std::int32_t status = 0;
  ThrowIfFailed(component->GetRequiredInfo(&description, &fileName, &r[0], &r[1], &r[2], &r[3]));
  ThrowIfFailed(component->GetFoundInfo(&className, &relative, &f[0], &f[1], &f[2], &f[3]));
  ThrowIfFailed(component->get_Status(&status));
  const QString path = programFolder + fileName;
  const QString required = FormatVersionNumbers(r[0], r[1], r[2], r[3]);
  const QString found = FormatVersionNumbers(f[0], f[1], f[2], f[3]);
  QStringList problems;
  if (status & 0x100) problems << Message(kMsgClassMissing, {className});
  if (status & 0x200) problems << Message(kMsgConfigUnreadable);
  if (status & (0x1 | 0x4)) problems << Message(kMsgWrongVersion, {path, required, found});
  if (status & 0x80) problems << Message(kMsgCannotLoad, {path});
  if (status & (0x8 | 0x10)) problems << Message(kMsgWrongVersion, {path, required, found});
  return problems;
}

bool VerifyApplicationManifest(std::int32_t application, bool silent) {
  VApplicationManifestAccess& access = VApplicationManifestAccess::Instance();
  ComPtr<mr::manifest::IApplicationManifest> manifest = access.GetManifest();
  if (!manifest) return false;
  QString libraryPath, required, available;
  access.GetManifestInfo(&libraryPath, &required, &available);
  if (required.isEmpty() || QString::compare(required, available, Qt::CaseInsensitive) != 0) {
    if (!silent)
      ShowErrorMessage(kMsgInconsistent,
                       {QString::fromLatin1(mr::manifest::kManifestServerFile),
                        Message(kMsgWrongVersion, {libraryPath, required, available})});
    return false;
  }
  ComPtr<IManifestComponentList> components = ComponentsOf(manifest.Get(), application);
  VARIANT_BOOL consistent = VARIANT_FALSE;
  ThrowIfFailed(manifest->CheckApplication(components.Get(), 0, &consistent));
  if (consistent == VARIANT_TRUE) return true;
  if (!silent && components) {
    std::int32_t count = 0;
    ThrowIfFailed(components->get_Count(&count));
    for (std::int32_t i = 1; i <= count; ++i) {
      ComPtr<IManifestComponent> c = ItemAt(components.Get(), i);
      if (!c) break;
      QString description, fileName;
      std::int32_t v[4] = {};
      std::int32_t status = 0;
      ThrowIfFailed(c->GetRequiredInfo(&description, &fileName, &v[0], &v[1], &v[2], &v[3]));
      ThrowIfFailed(c->get_Status(&status));
      if (status & 0x20) continue;
      const QStringList problems = CollectComponentProblems(c.Get(), access.ProgramFolder());
      if (problems.isEmpty()) continue;
      QString text;
      for (const QString& p : problems) text += p + u'\n';
      ShowErrorMessage(kMsgInconsistent, {fileName, text});
    }
  }
  return false;
}

std::vector<VComponentVersion> GetComponentVersionList(std::int32_t application) {
  std::vector<VComponentVersion> rows;
  VApplicationManifestAccess& access = VApplicationManifestAccess::Instance();
  ComPtr<mr::manifest::IApplicationManifest> manifest = access.GetManifest();
  if (!manifest) return rows;
  ComPtr<IManifestComponentList> components = ComponentsOf(manifest.Get(), application);
  QString libraryPath, required, available;
  access.GetManifestInfo(&libraryPath, &required, &available);
  rows.push_back({QString::fromLatin1(mr::manifest::kManifestServerFile), available, required,
                  libraryPath});
  if (!components) return rows;
  std::int32_t count = 0;
  ThrowIfFailed(components->get_Count(&count));
  for (std::int32_t i = 1; i <= count; ++i) {
    ComPtr<IManifestComponent> c = ItemAt(components.Get(), i);
    if (!c) break;
    QString description, fileName, className, relative;
    std::int32_t r[4] = {}, f[4] = {};
    ThrowIfFailed(c->GetRequiredInfo(&description, &fileName, &r[0], &r[1], &r[2], &r[3]));
    bool seen = false;
    for (size_t k = 1; k < rows.size() && !seen; ++k)
      seen = QString::compare(rows[k].name, fileName, Qt::CaseSensitive) == 0;
    if (seen) continue;
    ThrowIfFailed(c->GetFoundInfo(&className, &relative, &f[0], &f[1], &f[2], &f[3]));
    rows.push_back({fileName, FormatVersionNumbers(f[0], f[1], f[2], f[3]),
                    FormatVersionNumbers(r[0], r[1], r[2], r[3]), access.ProgramFolder() + relative});
  }
  return rows;
}
