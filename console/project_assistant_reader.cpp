/*
 * Fills a reader's fields from the XML of one project-assistant file. Read empties the old values,
 * parses the file, checks the name of the root element and then copies values from fixed element
 * paths. Entries that are file or folder paths go through ResolvePath, which relies on the project
 * file's own path being set first. A failure goes through Report, whose returned code becomes the
 * result of Read.
 */
#include "console/project_assistant_reader.h"

#include <libxml/tree.h>

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "util/format.h"
#include "console/console_output.h"
#include "console/console_paths.h"
#include "console/console_xml.h"
#include "platform/com/name_in_message.h"

using namespace console_xml;

namespace {
constexpr HRESULT kNotProjectAssistant = HRESULT(0x8003000Du);
constexpr HRESULT kParseError = HRESULT(0xC00CE500u);  // the parser's "not well-formed" family

// xmlGetProp returns an allocated copy, so the text is converted before xmlFree releases it. A
// null node and an absent attribute both give an empty string, which callers test with isEmpty.
QString Attribute(_xmlNode* node, const char* name) {
  if (!node) return {};
  xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  QString text = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
  xmlFree(v);
  return text;
}
}  // namespace

VProjectAssistantFileReader::VProjectAssistantFileReader(MessageIds ids, MessageOutput output)
    : ids_(ids), output_(std::move(output)) {}

// Read calls this first, so a second file never inherits values from the one before, and a path
// given to SetWorkspacePath is lost as well. A new field must be added here too. The message ids
// and the output callback stay.
void VProjectAssistantFileReader::Clear() {
  projectFilePath_.clear();
  projectName_.clear();
  workspacePath_.clear();
  ecuInputFile_.clear();
  ecuExtractFiles_.clear();
  sipFolder_.clear();
  variantSetPackagePath_.clear();
  variantSetName_.clear();
  variantSetFile_.clear();
  // The list holds pointers because an initializer list of strings would hold copies, and clearing
  // those would leave the fields unchanged.
  for (QString* t : {&ecucFile_, &legacyEcucFile_, &genDataFolder_, &sourceFolder_, &serviceComponentsFolder_,
                     &autosarFolder_, &logsFolder_, &ecucFolder_, &torvikToolPath_, &cfgToolPath_, &pntToolPath_,
                     &oemCommunicationExtract_, &selectiveImport_, &objectLocking_, &importModePreset_,
                     &platformDevelopmentFunctions_})
    t->clear();
  packageImportFromFile_ = hasPackageImportMode_ = ecucSplitter_ = false;
  splitterModules_.clear();
}

// Hands the code back so that Read can report and return in one statement. The callback gets id 0
// and no arguments, not the message itself, which ReportError prints.
HRESULT VProjectAssistantFileReader::Report(int id, HRESULT code, const ConsoleArgs& args) {
  // The banner goes first when the program prints through its driver.
  if (output_) output_(0, {});
  ReportError(code, FormatText(LoadResourceString(id), args));
  return code;
}

// With the project file D:/prj/a.mpa, "Out\Gen" becomes "Out/Gen" and is resolved against D:/prj;
// a folder also gets its trailing slash. Empty input stays empty, so an entry without a value is
// not mistaken for the project folder.
QString VProjectAssistantFileReader::ResolvePath(const QString& path, bool folder) const {
  if (path.isEmpty()) return {};
  // Files written on other systems may use "\" between folders.
  QString p = QString(path).replace(u'\\', u'/');
  const QString base = QFileInfo(projectFilePath_).absolutePath();
  QString resolved = MakeAbsoluteAgainst(p, base);
  return folder ? EnsureTrailingSlash(resolved) : resolved;
}

// After a failure only projectFilePath_ is set; the other values stay empty or false, because
// nothing is filled before both checks have passed.
HRESULT VProjectAssistantFileReader::Read(const QString& path) {
  Clear();
  // Must come before the first ResolvePath call, which takes its base folder from this path.
  projectFilePath_ = MakeAbsolutePath(path);
  ParseError error;
  Document doc = ParseFile(projectFilePath_, &error);
  if (!doc)
    return Report(ids_.parserErrorInFile, kParseError,
                  {quint32(kParseError), mr::com::NameInMessage(projectFilePath_), error.reason, qint64(error.line), qint64(error.column)});
  _xmlNode* root = RootElement(doc.get());
  if (QualifiedName(root) != u"ProjectAssistant"_qs)
    return Report(ids_.notProjectAssistant, kNotProjectAssistant, {mr::com::NameInMessage(projectFilePath_)});
  auto text = [root](const char* path) { return Text(FindPath(root, QString::fromLatin1(path))); };
  auto file = [&](const char* path) { return ResolvePath(text(path), false); };
  auto folder = [&](const char* path) { return ResolvePath(text(path), true); };
  // Collects direct children in document order. A null parent gives an empty list, so optional
  // sections need no test of their own.
  auto children = [](_xmlNode* parent, const QString& name) {
    QList<_xmlNode*> out;
    for (_xmlNode* c = parent ? parent->children : nullptr; c; c = c->next)
      if (IsElement(c) && BaseName(c) == name) out.append(c);
    return out;
  };
  projectName_ = text("General/Name");
  workspacePath_ = file("References/MRWorkspace");
  ecuInputFile_ = file("Input/MECU");
  // The test is for the element, not for its text: an IMC entry replaces the MECU value by being
  // present.
  if (FindPath(root, u"Input/IMC"_qs)) ecuInputFile_ = file("Input/IMC");
  for (_xmlNode* c : children(FindChildElement(root, u"Input"_qs), u"ECUEX"_qs))
    ecuExtractFiles_.append(ResolvePath(Text(c), false));
  _xmlNode* importMode = FindPath(root, u"Input/PackageImportMode"_qs);
  // The place under PNTSettings counts only when Input has no such element.
  if (!importMode) importMode = FindPath(root, u"PNTSettings/PackageImportMode"_qs);
  // Two flags keep three cases apart: no element gives false and false, "ImportFromFile" gives
  // true and true, and another text sets only hasPackageImportMode_.
  hasPackageImportMode_ = importMode != nullptr;
  packageImportFromFile_ = importMode && Text(importMode) == u"ImportFromFile"_qs;
  sipFolder_ = folder("Folders/SIP");
  genDataFolder_ = folder("Folders/GenData");
  sourceFolder_ = folder("Folders/Source");
  serviceComponentsFolder_ = folder("Folders/ServiceComponents");
  autosarFolder_ = folder("Folders/AUTOSAR");
  logsFolder_ = folder("Folders/Logs");
  if (FindPath(root, u"Tools/CFG"_qs)) {
    cfgToolPath_ = file("Tools/CFG");
  } else if (!sipFolder_.isEmpty()) {
    // sipFolder_ already ends with a slash, so the relative part can be appended directly. This
    // guess is kept only if the file exists, while a path from Tools/CFG is taken untested.
    const QString fallback = sipFolder_ + u"MerovanConfigurator/Core/MerovanCFG.exe"_qs;
    if (IsExistingFile(fallback)) cfgToolPath_ = fallback;
  }
  ecucFolder_ = folder("Folders/ECUC");
  // The folder "D:/prj/Ecuc/" and the name "Door" give "D:/prj/Ecuc/Door.ecuc.arxml". With both
  // empty the field stays empty instead of holding a bare extension.
  if (!ecucFolder_.isEmpty() || !projectName_.isEmpty())
    ecucFile_ = ResolvePath(ecucFolder_ + projectName_ + u".ecuc.arxml"_qs, false);
  pntToolPath_ = file("Tools/PNT");
  torvikToolPath_ = file("Tools/Torvik");
  if (_xmlNode* splitter = FindChildElement(root, u"EcucSplitter"_qs)) {
    ecucSplitter_ = true;
    // Replaces the path derived from folder and project name, so it has to run after that step.
    if (_xmlNode* configuration = FindChildElement(splitter, u"Configuration"_qs))
      ecucFile_ = ResolvePath(Text(configuration), false);
    for (_xmlNode* s : children(splitter, u"Splitter"_qs)) {
      const QString splitterFile = Attribute(s, "File");
      if (splitterFile.isEmpty()) continue;
      const QString resolved = ResolvePath(splitterFile, false);
      for (_xmlNode* m : children(s, u"Module"_qs)) {
        const QString name = Attribute(m, "Name");
        if (!name.isEmpty()) splitterModules_.append({name, resolved});
      }
    }
    // A stable sort keeps entries of the same module name in document order.
    std::stable_sort(splitterModules_.begin(), splitterModules_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  for (_xmlNode* f : children(FindChildElement(root, u"LegacyECUProject"_qs), u"File"_qs)) {
    const QString t = Text(f);
    // Searching from index 1 demands at least one character before the extension: "a.ecuc.arxml"
    // matches at 1, ".ecuc.arxml" alone does not. The first match ends the loop.
    if (t.indexOf(u".ecuc.arxml"_qs, 1) > 0) {
      legacyEcucFile_ = ResolvePath(t, false);
      break;
    }
  }
  if (_xmlNode* vs = FindPath(root, u"Variance/EvaluatedVariantSet"_qs)) {
    const QString arPath = Attribute(vs, "ARPath");
    // "/Variants/Sets/Small" splits into the package path "/Variants/Sets" and the name "Small".
    // Without a slash both stay empty.
    const qsizetype slash = arPath.lastIndexOf(u'/');
    if (slash >= 0) {
      variantSetPackagePath_ = arPath.left(slash);
      variantSetName_ = arPath.mid(slash + 1);
    }
    variantSetFile_ = ResolvePath(Attribute(vs, "File"), false);
  }
  oemCommunicationExtract_ = file("References/OEMCommunicationExtract");
  if (FindChildElement(root, u"PNTSettings"_qs)) {
    selectiveImport_ = text("PNTSettings/SelectiveImport");
    objectLocking_ = text("PNTSettings/ObjectLocking");
    importModePreset_ = text("PNTSettings/ImportModePreset");
  }
  platformDevelopmentFunctions_ = file("References/PlatformDevelopmentFunctions");
  return S_OK;
}
