#include "console/project_assistant_reader.h"

#include <libxml/tree.h>

#include <QDir>
#include <QFileInfo>

#include "util/format.h"
#include "console/console_output.h"
#include "console/console_paths.h"
#include "console/console_xml.h"

using namespace console_xml;

namespace {
constexpr HRESULT kNotProjectAssistant = HRESULT(0x8003000Du);
constexpr HRESULT kParseError = HRESULT(0xC00CE500u);  // the parser's "not well-formed" family

QString Attribute(_xmlNode* node, const char* name) {
  if (!node) return {};
  xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  QString text = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
  xmlFree(v);
  return text;
}
}  // namespace

VProjectAssistantFileReader::VProjectAssistantFileReader(MessageOutput output) : output_(std::move(output)) {}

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
}

HRESULT VProjectAssistantFileReader::Report(int id, HRESULT code, const ConsoleArgs& args) {
  // The banner goes first when the program prints through its driver.
  if (output_) output_(0, {});
  ReportError(code, FormatText(LoadResourceString(id), args));
  return code;
}

QString VProjectAssistantFileReader::ResolvePath(const QString& path, bool folder) const {
  if (path.isEmpty()) return {};
  // Files written on other systems may use "\" between folders.
  QString p = QString(path).replace(u'\\', u'/');
  const QString base = QFileInfo(projectFilePath_).absolutePath();
  QString resolved = MakeAbsoluteAgainst(p, base);
  return folder ? EnsureTrailingSlash(resolved) : resolved;
}

HRESULT VProjectAssistantFileReader::Read(const QString& path) {
  Clear();
  projectFilePath_ = MakeAbsolutePath(path);
  Document doc = ParseFile(projectFilePath_);
  if (!doc) {
    // 1027: parser error in a file.
    return Report(1027, kParseError,
                  {quint32(kParseError), projectFilePath_,
                   QStringLiteral("The file cannot be read or is not well-formed XML."), 0, 0});
  }
  _xmlNode* root = RootElement(doc.get());
  if (QualifiedName(root) != u"ProjectAssistant"_qs)
    return Report(1028, kNotProjectAssistant, {projectFilePath_});
  projectName_ = Text(FindPath(root, u"General/Name"_qs));
  workspacePath_ = ResolvePath(Text(FindPath(root, u"References/MRWorkspace"_qs)), false);
  ecuInputFile_ = ResolvePath(Text(FindPath(root, u"Input/MECU"_qs)), false);
  if (_xmlNode* imc = FindPath(root, u"Input/IMC"_qs)) ecuInputFile_ = ResolvePath(Text(imc), false);
  if (_xmlNode* input = FindChildElement(root, u"Input"_qs)) {
    for (_xmlNode* c = input->children; c; c = c->next)
      if (IsElement(c) && BaseName(c) == u"ECUEX"_qs) ecuExtractFiles_.append(ResolvePath(Text(c), false));
  }
  sipFolder_ = ResolvePath(Text(FindPath(root, u"Folders/SIP"_qs)), true);
  if (_xmlNode* vs = FindPath(root, u"Variance/EvaluatedVariantSet"_qs)) {
    const QString arPath = Attribute(vs, "ARPath");
    const qsizetype slash = arPath.lastIndexOf(u'/');
    if (slash >= 0) {
      variantSetPackagePath_ = arPath.left(slash);
      variantSetName_ = arPath.mid(slash + 1);
    }
    variantSetFile_ = ResolvePath(Attribute(vs, "File"), false);
  }
  return S_OK;
}
