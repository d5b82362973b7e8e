/*
 * Finds or makes implementation data types for application data types and records the pairs as
 * data type maps. RunDataTypeMappingUpdate parses its settings, picks the project, the packages
 * and the target mapping set, and then asks a MappingService for a type where a usage entry lacks
 * a suitable map. The service shares one live MappingOptions object with its caller, so the
 * options set before the loop steer its proposals. Model changes are made inside a ChangeSetScope
 * that is committed last, after the report has been accepted. InitDataTypeMapping registers the
 * service factory and the update as hooks.
 */
#include "core/bo/data_type_mapping.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <set>

#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/bo/platform_types.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/model_names.h"
#include "platform/model_service/model_service.h"
#include "platform/model_service/model_service_reads.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "platform/xml/file_read.h"

using namespace model_names;
using mr::com::Fail;
using mr::objsrv::IDataTypeMappingOptions;
using mr::objsrv::IDataTypeMappingService;
using mr::objsrv::IModel;
using mr::objsrv::IModelService;
using mr::objsrv::IPackage;
namespace kind = mr::objsrv::kind;
namespace os = mr::objsrv;
namespace reads = mr::objsrv::reads;

namespace {

// Two pointers may stand for one model element, so equal keys count as the same; null matches
// nothing, not even null.
bool DtmSame(IElement* a, IElement* b) { return a && b && (a == b || vmodel::Key(a) == vmodel::Key(b)); }

bool IsDataTypeElement(IElement* e) { return e && reads::Kind(e) == kind::kDataType; }

bool IsPlatformType(IElement* t) {
  VARIANT_BOOL platform = VARIANT_FALSE;
  int group = 0, id = 0;
  return SUCCEEDED(GetPlatformTypeInfo(t, &platform, &group, &id)) && platform == VARIANT_TRUE;
}

// An empty path and a failed lookup both give null, so callers can pass an unset setting straight
// in.
ComPtr<IElement> FindPath(IModel* model, const QString& path) {
  ComPtr<IElement> e;
  if (path.isEmpty() || FAILED(model->FindByPath(path, &e))) return nullptr;
  return e;
}

// The package at a path, made with its parents when create is asked and it is missing.
HRESULT PackageAt(IModel* model, const QString& path, bool create, ComPtr<IElement>* out) {
  *out = nullptr;
  // Empty parts are dropped: /A//B/ walks A and then B, while a lone slash or an empty path is
  // refused.
  const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return Fail(E_INVALIDARG, QStringLiteral("<%1> is no package path.").arg(path));
  ComPtr<IElement> current;
  QString walked;
  for (const QString& part : parts) {
    walked += u'/' + part;
    ComPtr<IElement> next = FindPath(model, walked);
    // The check is made at each step, so a path that runs through an element of another kind is
    // refused before a package is created below it.
    if (next && reads::Kind(next.Get()) != kind::kPackage)
      return Fail(E_INVALIDARG, QStringLiteral("<%1> is no package.").arg(walked));
    if (!next) {
      // Missing without create is no error: the result is S_FALSE with *out still null, which the
      // caller has to test.
      if (!create) return S_FALSE;
      ComPtr<IPackage> made;
      HRESULT hr = current ? current.As<IPackage>()->CreateSubPackage(part, &made) : model->CreateTopLevelPackage(part, &made);
      if (FAILED(hr)) return hr;
      next = ComPtr<IElement>(made.Get());
    }
    current = next;
  }
  *out = current;
  return S_OK;
}

// Holds the choices that MappingService reads straight from the fields, so a change through a
// setter affects the next proposal.
class MappingOptions final : public mr::com::ComObject<IDataTypeMappingOptions> {
 public:
  HRESULT SetCreatePrimitiveTypes(VARIANT_BOOL on) override { return Set(createPrimitive, on); }
  HRESULT SetUseCustomTypes(VARIANT_BOOL on) override { return Set(useCustom, on); }
  HRESULT SetPreferInteger(VARIANT_BOOL on) override { return Set(preferInteger, on); }
  HRESULT SetPrefix(const QString& text) override {
    prefix = text;
    return S_OK;
  }
  HRESULT SetPostfix(const QString& text) override {
    postfix = text;
    return S_OK;
  }
  // Replaces the earlier list. Elements that are not mapping sets are dropped silently, a null
  // list empties it, and the order is kept because ExistingTypeFor takes the first fitting map.
  HRESULT SetMappingSets(ICollection* list) override {
    sets.clear();
    int n = 0;
    if (list) list->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> s;
      if (SUCCEEDED(list->GetItem(i, &s)) && s && reads::Kind(s.Get()) == kind::kDataTypeMappingSet) sets.push_back(s);
    }
    return S_OK;
  }

  bool createPrimitive = false, useCustom = false, preferInteger = true;
  QString prefix, postfix;
  std::vector<ComPtr<IElement>> sets;

 private:
  static HRESULT Set(bool& field, VARIANT_BOOL on) {
    field = on != VARIANT_FALSE;
    return S_OK;
  }
};

// Proposes and creates implementation types for one model. Both packages are optional: without a
// platform package the standard path is looked up, and without an implementation package new types
// go to the application type's own package, unless the call names one.
class MappingService final : public mr::com::ComObject<IDataTypeMappingService> {
 public:
  explicit MappingService(ComPtr<IModel> model) : model_(std::move(model)), options_(new MappingOptions()) {}

  HRESULT SetPlatformTypePackage(IElement* package) override {
    platformPackage_ = ComPtr<IElement>(package);
    return S_OK;
  }
  HRESULT SetImplementationTypePackage(IElement* package) override {
    implPackage_ = ComPtr<IElement>(package);
    return S_OK;
  }
  // Hands out the service's own options object, not a copy, so the caller configures the service
  // through it.
  HRESULT GetOptions(ComPtr<IDataTypeMappingOptions>* out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IDataTypeMappingOptions>(options_.Get());
    return S_OK;
  }
  HRESULT ProposePlatformType(IElement* app, ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = PlatformTypeFor(app);
    return *out ? S_OK : S_FALSE;
  }
  HRESULT ProposeExistingType(IElement* app, ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = ExistingTypeFor(app);
    return *out ? S_OK : S_FALSE;
  }
  // Creates the type and whatever nested types it needs. The type itself goes to *out; nested ones
  // go to alsoCreated, inner types before those that use them.
  HRESULT CreateImplementationType(IElement* app, IElement* package, IElement* base, ComPtr<IElement>* out,
                                   ICollection* alsoCreated) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsDataTypeElement(app)) return Fail(E_INVALIDARG, QStringLiteral("An application data type is needed."));
    // The nested types and the type itself are made together or not at all.
    os::ChangeSetScope set(model_.Get());
    std::vector<ComPtr<IElement>> nested;
    ComPtr<IElement> made;
    if (HRESULT hr = Create(app, ComPtr<IElement>(package), ComPtr<IElement>(base), &made, &nested, 0); FAILED(hr))
      return hr;
    // Leaves without a commit when no implementation type could be built for the application type.
    if (!made) return S_FALSE;
    if (set.IsOpen())
      if (HRESULT hr = set.Commit(); FAILED(hr)) return hr;
    // Filled after the commit, so a failed call adds nothing to the caller's list.
    if (alsoCreated)
      for (const auto& n : nested) alsoCreated->Add(n.Get());
    *out = made;
    return S_OK;
  }

 private:
  ComPtr<IElement> PlatformPackage() {
    if (platformPackage_) return platformPackage_;
    return FindPath(model_.Get(), kPlatformImplementationTypesPackage);
  }

  // Boolean: "boolean". Values: the platform type that the type's internal range (its data
  // constraint, or the scales of a text table) suggests; with "prefer integer" an integer
  // candidate of a range wins over a floating-point one; a value without a known range is
  // sint32 with "prefer integer", else float32.
  ComPtr<IElement> PlatformTypeFor(IElement* app) {
    if (!IsDataTypeElement(app)) return nullptr;
    const int category = reads::Int(app, Prop::Category);
    int id = PlatformType::kNone;
    if (category == 9) {
      id = PlatformType::kBoolean;
    } else if (category == 11) {
      // Candidates are looked up by number: 0 holds the first choice, and with preferInteger
      // numbers 2 and then 3 are tried when that choice is a float. With float32 at 0, nothing at
      // 2 and sint16 at 3, the result is sint16.
      PlatformTypeCandidates c;
      if (FAILED(GetPlatformTypeCandidates(app, c))) return nullptr;
      id = c.contains(0) ? c[0] : 0;
      const bool isFloat = id == PlatformType::kFloat32 || id == PlatformType::kFloat64;
      if (options_->preferInteger && isFloat) {
        if (c.contains(2) && c[2]) id = c[2];
        else if (c.contains(3) && c[3]) id = c[3];
      }
      if (id == PlatformType::kNone) id = options_->preferInteger ? PlatformType::kSint32 : PlatformType::kFloat32;
    } else {
      // Other categories get no platform type, including 20 and 21, which
      // IsPrimitiveApplicationType counts as primitive.
      return nullptr;
    }
    QString name;
    if (FAILED(GetPlatformTypeName(id, &name))) return nullptr;
    ComPtr<IElement> package = PlatformPackage();
    ComPtr<IPackage> p = package ? package.As<IPackage>() : ComPtr<IPackage>();
    ComPtr<IElement> t;
    if (!p || p->GetElement(kind::kDataType, name, &t) != S_OK || !t) return nullptr;
    return os::IsImplementationCategory(reads::Int(t.Get(), Prop::Category)) ? t : nullptr;
  }

  // A type that a map of the considered sets maps the application type to already (a map of
  // grade 0 or 1 does not count), else an implementation type named as a new one would be that fits
  // it. With custom types chosen platform types are not proposed.
  ComPtr<IElement> ExistingTypeFor(IElement* app) {
    if (!IsDataTypeElement(app)) return nullptr;
    auto acceptable = [&](IElement* t) {
      return t && (!options_->useCustom || !IsPlatformType(t));
    };
    // The sets are searched in list order and the first acceptable map wins; a map that fails the
    // checks is passed over and the search goes on.
    for (const auto& set : options_->sets)
      for (const auto& map : vmodel::Children(set.Get(), kind::kDataTypeMap)) {
        if (!DtmSame(reads::Ref(map.Get(), Prop::MappedApplicationType).Get(), app)) continue;
        ComPtr<IElement> impl = reads::Ref(map.Get(), Prop::MappedImplementationType);
        if (acceptable(impl.Get()) && os::GradeAllowsConnection(os::DataTypeMapGrade(map.Get()))) return impl;
      }
    // NewType builds its names from the same pattern, so a type made by an earlier run can be
    // found again: prefix I_, name Speed and postfix _T look for I_Speed_T.
    const QString name = options_->prefix + vmodel::ShortName(app) + options_->postfix;
    std::vector<ComPtr<IElement>> candidates;
    // The implementation package comes first, so a fitting type there wins over one of the same
    // name elsewhere.
    if (implPackage_)
      if (ComPtr<IPackage> p = implPackage_.As<IPackage>()) {
        ComPtr<IElement> t;
        if (p->GetElement(kind::kDataType, name, &t) == S_OK && t) candidates.push_back(t);
      }
    ComPtr<IElement> anywhere;
    if (model_->FindByTypeAndName(kind::kDataType, name, &anywhere) == S_OK && anywhere) candidates.push_back(anywhere);
    for (const auto& t : candidates) {
      // With empty prefix and postfix the name search can return the application type itself; its
      // category rules it out here.
      if (!os::IsImplementationCategory(reads::Int(t.Get(), Prop::Category)) || !acceptable(t.Get())) continue;
      if (os::GradeAllowsConnection(os::DataTypePairGrade(app, t.Get()))) return t;
    }
    return nullptr;
  }

  // The implementation type an element of a composite type takes: one that exists, a platform
  // type for a primitive one, else a new one (listed in nested).
  HRESULT ElementType(IElement* app, const ComPtr<IElement>& package, std::vector<ComPtr<IElement>>* nested, int depth,
                      ComPtr<IElement>* out) {
    *out = ExistingTypeFor(app);
    if (*out) return S_OK;
    // A primitive element gets a platform type or none; S_OK with a null *out tells Create to give
    // up the whole composite.
    if (IsPrimitiveApplicationType(app)) {
      *out = PlatformTypeFor(app);
      return S_OK;
    }
    ComPtr<IElement> made;
    if (HRESULT hr = Create(app, package, nullptr, &made, nested, depth + 1); FAILED(hr)) return hr;
    if (made) nested->push_back(made);
    *out = made;
    return S_OK;
  }

  // Creates a bare type under a name the model proposes from prefix, short name and postfix. The
  // caller still has to set its references or children.
  HRESULT NewType(const ComPtr<IElement>& package, IElement* app, int category, ComPtr<IElement>* out) {
    QString name;
    HRESULT hr = model_->ProposeElementName(kind::kDataType, options_->prefix + vmodel::ShortName(app) + options_->postfix,
                                            package.Get(), 128, &name);
    if (FAILED(hr)) return hr;
    ComPtr<IPackage> p = package.As<IPackage>();
    if (!p) return Fail(E_INVALIDARG, QStringLiteral("New implementation data types need a package."));
    return p->CreateElement(kind::kDataType, name, category, out);
  }

  // A primitive type: a type reference to its base (or platform type). A string: an array of
  // uint8 as long as its longest text. An array: an array of its element's implementation type
  // with its number of elements. A record: a structure with one element of the same name per
  // record element. Nothing for the other kinds, or when a part has no implementation type.
  HRESULT Create(IElement* app, ComPtr<IElement> package, ComPtr<IElement> base, ComPtr<IElement>* out,
                 std::vector<ComPtr<IElement>>* nested, int depth) {
    *out = nullptr;
    // Ends the recursion for a type that contains itself. The outermost call has depth 0, so nine
    // levels, 0 to 8, are processed and a deeper one yields no type.
    if (depth > 8) return S_FALSE;
    // Order of preference: the given package, the service's implementation package, then the
    // package that holds the application type.
    if (!package) package = implPackage_;
    if (!package) {
      ComPtr<os::IPackageableElement> packaged = ComPtr<IElement>(app).As<os::IPackageableElement>();
      ComPtr<IPackage> own;
      if (packaged && packaged->GetPackage(&own) == S_OK && own) package = ComPtr<IElement>(own.Get());
    }
    const int category = reads::Int(app, Prop::Category);
    HRESULT hr = S_OK;
    switch (category) {
      case 9: case 11: case 20: case 21: {
        // A base from the caller wins. Without one, categories 20 and 21 end in S_FALSE because
        // PlatformTypeFor does not cover them.
        if (!base) base = PlatformTypeFor(app);
        if (!base) return S_FALSE;
        ComPtr<IElement> t;
        if (FAILED(hr = NewType(package, app, 17, &t))) return hr;
        if (FAILED(hr = t->SetReference(Prop::ReferencedType, base.Get()))) return hr;
        *out = t;
        return S_OK;
      }
      case 10: {
        // The longest text is a property of the string's detail object.
        ComPtr<IElement> detail;
        if (FAILED(bo::GetDetail(app, &detail))) detail = nullptr;
        // A missing size reads as 0 and ends in S_FALSE below. A maximum of 20 gives an array of
        // 20 uint8 elements.
        const int size = reads::Int(detail.Get(), Prop::MaxTextSize, 0);
        ComPtr<IElement> byte;
        if (ComPtr<IPackage> p = PlatformPackage().As<IPackage>()) p->GetElement(kind::kDataType, QStringLiteral("uint8"), &byte);
        if (size <= 0 || !byte) return S_FALSE;
        return MakeArray(package, app, byte, size, out);
      }
      case 13: {
        const auto elements = vmodel::Children(app, kind::kArrayDetail);
        ComPtr<IElement> elementApp = elements.empty() ? nullptr : reads::Ref(elements.front().Get(), Prop::DataType);
        if (!elementApp) return S_FALSE;
        ComPtr<IElement> elementImpl;
        if (FAILED(hr = ElementType(elementApp.Get(), package, nested, depth, &elementImpl))) return hr;
        if (!elementImpl) return S_FALSE;
        return MakeArray(package, app, elementImpl, reads::Int(app, Prop::ArraySize, 0), out);
      }
      case 15: {
        // Member types are collected first, so no structure is created for a record in which one
        // member cannot be mapped.
        std::vector<std::pair<QString, ComPtr<IElement>>> members;
        for (const auto& r : vmodel::Children(app, kind::kApplicationRecordElement)) {
          ComPtr<IElement> memberApp = reads::Ref(r.Get(), Prop::DataType), memberImpl;
          if (!memberApp) return S_FALSE;
          if (FAILED(hr = ElementType(memberApp.Get(), package, nested, depth, &memberImpl))) return hr;
          if (!memberImpl) return S_FALSE;
          members.push_back({vmodel::ShortName(r.Get()), memberImpl});
        }
        if (members.empty()) return S_FALSE;
        ComPtr<IElement> t;
        if (FAILED(hr = NewType(package, app, 16, &t))) return hr;
        for (const auto& [name, type] : members) {
          ComPtr<IElement> member;
          // The member is of category 17 and points at its type through DataType; the record's
          // order and names are kept. A record with the elements Speed and Label becomes a
          // structure with members Speed and Label.
          if (FAILED(hr = t->CreateChild(kind::kImplementationRecordElement, name, 17, &member))) return hr;
          if (FAILED(hr = member->SetReference(Prop::DataType, type.Get()))) return hr;
        }
        *out = t;
        return S_OK;
      }
      default: return S_FALSE;
    }
  }

  // Shared by strings and arrays. *out is set after the last step, so a failure leaves it null as
  // Create set it.
  HRESULT MakeArray(const ComPtr<IElement>& package, IElement* app, const ComPtr<IElement>& elementType, int size,
                    ComPtr<IElement>* out) {
    ComPtr<IElement> t, element;
    HRESULT hr = NewType(package, app, 14, &t);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = t->CreateChild(kind::kArrayDetail, QStringLiteral("Element"), 17, &element))) return hr;
    if (FAILED(hr = element->SetReference(Prop::DataType, elementType.Get()))) return hr;
    if (FAILED(hr = t->SetProperty(Prop::ArraySize, size))) return hr;
    *out = t;
    return S_OK;
  }

  ComPtr<IModel> model_;
  ComPtr<MappingOptions> options_;
  ComPtr<IElement> platformPackage_, implPackage_;
};

// ---- the update

struct UpdateSettings {
  // 0 chooses platform types and 1 custom types; the initial values here hold for keys that the
  // settings text leaves out.
  int typeChoice = 0;
  bool createPrimitive = false, createComplex = false, preferInteger = true;
  QString prefix, postfix, implementationPackage, platformPackage;
};

HRESULT ParseBool(const QString& value, int line, bool* out) {
  const QString v = value.toLower();
  if (v == u"1" || v == u"true" || v == u"yes") *out = true;
  else if (v == u"0" || v == u"false" || v == u"no") *out = false;
  else return Fail(E_INVALIDARG, QStringLiteral("Line %1: <%2> is neither 1 nor 0.").arg(line).arg(value));
  return S_OK;
}

// Reads one Key=Value setting per line and stops at the first bad one. Keys are case-sensitive, an
// unknown key is an error, and a repeated key takes its last value.
HRESULT ParseSettings(const QString& text, UpdateSettings* s) {
  const QStringList lines = text.split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) return Fail(E_INVALIDARG, QStringLiteral("Line %1: <%2> is no Key=Value setting.").arg(i + 1).arg(line));
    // The split is at the first equals sign: Prefix = a=b gives the value a=b. An empty value is
    // allowed for the text settings.
    const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
    HRESULT hr = S_OK;
    if (key == u"TypeChoice") {
      if (value == u"PlatformTypes" || value == u"0") s->typeChoice = 0;
      else if (value == u"CustomTypes" || value == u"1") s->typeChoice = 1;
      else return Fail(E_INVALIDARG, QStringLiteral("Line %1: TypeChoice is PlatformTypes or CustomTypes.").arg(i + 1));
    } else if (key == u"CreatePrimitiveTypes") hr = ParseBool(value, i + 1, &s->createPrimitive);
    else if (key == u"CreateComplexTypes") hr = ParseBool(value, i + 1, &s->createComplex);
    else if (key == u"PreferInteger") hr = ParseBool(value, i + 1, &s->preferInteger);
    else if (key == u"Prefix") s->prefix = value;
    else if (key == u"Postfix") s->postfix = value;
    else if (key == u"ImplementationPackage") s->implementationPackage = value;
    else if (key == u"PlatformPackage") s->platformPackage = value;
    else return Fail(E_INVALIDARG, QStringLiteral("Line %1: <%2> is no setting of the data type mapping.").arg(i + 1).arg(key));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// A leading slash means a path, other text a name, and empty text the workspace's sole ECU
// project.
HRESULT FindProject(IModel* model, const QString& text, ComPtr<IElement>* out) {
  *out = nullptr;
  if (text.startsWith(u'/')) {
    *out = FindPath(model, text);
  } else if (!text.isEmpty()) {
    model->FindByTypeAndName(kind::kEcuProject, text, out);
  } else {
    ComPtr<ICollection> all;
    int n = 0;
    if (SUCCEEDED(model->GetElementsOfKind(kind::kEcuProject, &all)) && all) all->GetCount(&n);
    if (n != 1)
      return Fail(E_INVALIDARG, QStringLiteral("The workspace holds %1 ECU projects: name the one to map.").arg(n));
    all->GetItem(1, out);
  }
  // A path can lead to an element of another kind, so the kind is checked for each way of finding
  // the project.
  if (!*out || reads::Kind(out->Get()) != kind::kEcuProject)
    return Fail(E_INVALIDARG, QStringLiteral("<%1> names no ECU project of the workspace.").arg(text));
  return S_OK;
}

// A setting that cannot be read is treated as empty, which makes the callers use their defaults.
QString Setting(IModel* model, const QString& section, const QString& key) {
  QString v;
  if (FAILED(model->ReadSetting(section, key, &v))) v.clear();
  return v;
}

// The set new maps go to: the one named, else the workspace's default, else
// "DataTypeMappings_PNT" in the default package of mapping sets (made when missing).
HRESULT TargetSet(IModel* model, const QString& named, ComPtr<IElement>* out) {
  QString path = named;
  if (path.isEmpty()) {
    if (ComPtr<IElement> d = FindPath(model, Setting(model, kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet));
        d && reads::Kind(d.Get()) == kind::kDataTypeMappingSet) {
      *out = d;
      return S_OK;
    }
    QString package = Setting(model, kSectionDefaultPackages, kOptDefaultPackageDataTypeMappingSets);
    // A configured package that does not exist is not created; the built-in package name takes its
    // place.
    if (package.isEmpty() || !FindPath(model, package)) package = u'/' + QString::fromLatin1(kNewDataTypeMappingSetPackage);
    path = package + u'/' + kDefaultDataTypeMappingSetName;
  }
  if (ComPtr<IElement> s = FindPath(model, path)) {
    if (reads::Kind(s.Get()) != kind::kDataTypeMappingSet)
      return Fail(E_INVALIDARG, QStringLiteral("<%1> is no data type mapping set.").arg(path));
    *out = s;
    return S_OK;
  }
  // /A/B/Maps is split into package /A/B and set Maps. A set directly under the root, such as
  // /Maps, is refused by PackageAt because its package path is empty.
  const qsizetype slash = path.lastIndexOf(u'/');
  ComPtr<IElement> package;
  if (HRESULT hr = PackageAt(model, path.left(slash), true, &package); FAILED(hr)) return hr;
  return package.As<IPackage>()->CreateElement(kind::kDataTypeMappingSet, path.mid(slash + 1), -1, out);
}

// Checks that the report may replace what is at path and builds its text. Nothing is written to
// disk here; the bytes go to *out for the caller.
HRESULT ReportText(const QString& path, const QStringList& lines, QByteArray* out) {
  {
    // Only an earlier report is replaced; its first line tells. What is there and no regular
    // file (a pipe would block, a device never end) is no report either.
    const QFileInfo there(path);
    // exists() is false for a link whose target is missing, so links are tested separately.
    if (there.exists() || there.isSymLink()) {
      QFile existing;
      QString why;
      const QByteArray header(kDataTypeMappingReportHeader);
      // The read stops just past the header's length, so a long first line is not loaded; a file
      // that cannot be opened is refused as well.
      if (!mr::xml::OpenRegularFile(path, mr::xml::kMaxSmallFileSize, &existing, &why) ||
          !existing.readLine(header.size() + 1).startsWith(header))
        return Fail(E_ACCESSDENIED, QStringLiteral("<%1> is no report of the data type mapping: it is not replaced.").arg(path));
    }
  }
  QString text = QString::fromLatin1(kDataTypeMappingReportHeader) + u'\n';
  for (const QString& l : lines) text += l + u'\n';
  if (out) *out = text.toUtf8();
  return S_OK;
}

HRESULT MakeServiceHook(IModel* model, ComPtr<IDataTypeMappingService>* out) { return MakeDataTypeMappingService(model, out); }

}  // namespace

HRESULT MakeDataTypeMappingService(IModel* model, ComPtr<IDataTypeMappingService>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!model) return E_INVALIDARG;
  *out = ComPtr<IDataTypeMappingService>(new MappingService(ComPtr<IModel>(model)));
  return S_OK;
}

// Decides whether a type maps to a single value rather than a composite. Strings (10) count as not
// primitive, since they need an array; a negative category counts as primitive, while null does
// not.
bool IsPrimitiveApplicationType(IElement* t) {
  if (!t) return false;
  const int c = reads::Int(t, Prop::Category);
  if (c < 0) return true;
  return c != 10 && c != 13 && c != 14 && c != 15 && c != 16 && c != 19;
}

// Maps the application types used in a project to implementation types. replaceIncompatible lets
// maps of incompatible or deviating grade be redirected; the report text is produced when a report
// path is given. An error on the way returns before the commit.
HRESULT RunDataTypeMappingUpdate(IModel* model, const QString& projectText, const QString& settingsText,
                                 bool replaceIncompatible, const QString& mappingSet, const QString& report,
                                 QByteArray* reportText) {
  if (!model) return E_INVALIDARG;
  if (reportText) reportText->clear();
  UpdateSettings settings;
  HRESULT hr = ParseSettings(settingsText, &settings);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> project;
  if (FAILED(hr = FindProject(model, projectText, &project))) return hr;
  ComPtr<IModelService> modelService = ComPtr<IModel>(model).As<IModelService>();
  if (!modelService) return E_NOINTERFACE;

  // Opened before TargetSet and PackageAt, which may create elements, so that these belong to the
  // same change set.
  os::ChangeSetScope changes(model);
  ComPtr<IDataTypeMappingService> service;
  if (FAILED(hr = MakeDataTypeMappingService(model, &service))) return hr;
  // Packages: the named ones, else the workspace's default data type package with
  // "ImplementationDataTypes_PNT" below it, and the AUTOSAR platform types.
  QString implPath = settings.implementationPackage;
  if (implPath.isEmpty()) {
    QString base = Setting(model, kSectionDefaultPackages, kOptDefaultPackageDataTypes);
    // An unset or stale default leaves the new package at the top level.
    if (!FindPath(model, base)) base.clear();
    implPath = base + u'/' + kDefaultImplementationTypePackage;
  }
  ComPtr<IElement> implPackage, platformPackage, target;
  if (!settings.platformPackage.isEmpty()) {
    if (FAILED(hr = PackageAt(model, settings.platformPackage, false, &platformPackage))) return hr;
    if (!platformPackage) return Fail(E_INVALIDARG, QStringLiteral("<%1> names no package.").arg(settings.platformPackage));
    service->SetPlatformTypePackage(platformPackage.Get());
  }
  if (FAILED(hr = TargetSet(model, mappingSet, &target))) return hr;
  ComPtr<IDataTypeMappingOptions> options;
  service->GetOptions(&options);
  options->SetCreatePrimitiveTypes(ToVariantBool(settings.createPrimitive));
  options->SetUseCustomTypes(ToVariantBool(settings.typeChoice == 1));
  options->SetPreferInteger(ToVariantBool(settings.preferInteger));
  options->SetPrefix(settings.prefix);
  options->SetPostfix(settings.postfix);
  // Maps of the target set are reused first, then those of every other set.
  ComPtr<ICollection> sets, all;
  if (FAILED(hr = model->CreateCollection(&sets))) return hr;
  sets->Add(target.Get());
  if (SUCCEEDED(model->GetElementsOfKind(kind::kDataTypeMappingSet, &all)) && all) {
    int n = 0;
    all->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> s;
      if (SUCCEEDED(all->GetItem(i, &s)) && s && !DtmSame(s.Get(), target.Get())) sets->Add(s.Get());
    }
  }
  options->SetMappingSets(sets.Get());

  ComPtr<os::IObjectList> usage;
  if (FAILED(hr = os::ComputeDataTypeUsage(model, project.Get(), &usage))) return hr;
  int count = 0;
  usage->GetCount(&count);
  QStringList lines;
  const QString role = QString::fromLatin1(os::kComponentMappingSetsRole);
  for (int i = 1; i <= count; ++i) {
    ComPtr<mr::com::IUnknown> item;
    usage->GetItem(i, &item);
    ComPtr<os::IDataTypeUsageEntry> entry = item.As<os::IDataTypeUsageEntry>();
    ComPtr<IElement> type, app, map;
    entry->GetComponentType(&type);
    entry->GetApplicationType(&app);
    entry->GetDataTypeMap(&map);
    // A map may lack an implementation type; current is then null and the entry is treated as
    // unmapped, though the map itself is reused below.
    ComPtr<IElement> current = map ? reads::Ref(map.Get(), Prop::MappedImplementationType) : nullptr;
    const int grade = map ? os::DataTypeMapGrade(map.Get()) : os::kGradeCompatible;
    QString state;
    ComPtr<IElement> chosen;
    VARIANT_BOOL readOnly = VARIANT_FALSE;
    type->GetReadOnly(&readOnly);
    // An existing map is kept whatever its grade unless replaceIncompatible is set: with it an
    // incompatible map is redone, without it the same map is reported as exists.
    if (current && !(replaceIncompatible && (grade == os::kGradeIncompatible || grade == os::kGradeDeviating))) {
      state = QStringLiteral("exists");
      chosen = current;
    } else if (readOnly == VARIANT_TRUE) {
      // The entry is reported and left alone, since adding a map can mean inserting a reference
      // into the component type.
      state = QStringLiteral("read-only");
    } else {
      const bool primitive = IsPrimitiveApplicationType(app.Get());
      // Tried before the type choice is looked at, so a fitting type is reused even when creation
      // is switched off.
      service->ProposeExistingType(app.Get(), &chosen);
      if (chosen) {
        state = QStringLiteral("new");
      } else if (settings.typeChoice == 0 && primitive) {
        service->ProposePlatformType(app.Get(), &chosen);
        state = chosen ? QStringLiteral("new") : QStringLiteral("no mapping possible");
      } else if (!(primitive ? settings.createPrimitive : settings.createComplex)) {
        // Creation is switched off for this kind of type. A primitive type gets here just with
        // custom types chosen, since platform types were handled above.
        state = QStringLiteral("-");
      } else {
        ComPtr<IElement> base;
        if (primitive) service->ProposePlatformType(app.Get(), &base);
        if (primitive && !base) {
          state = QStringLiteral("no mapping possible");
        } else {
          // Made on first need, so a run that creates no type adds no empty implementation
          // package.
          if (!implPackage && FAILED(hr = PackageAt(model, implPath, true, &implPackage))) return hr;
          if (FAILED(hr = service->CreateImplementationType(app.Get(), implPackage.Get(), base.Get(), &chosen, nullptr)))
            return hr;
          state = chosen ? QStringLiteral("create data type") : QStringLiteral("no mapping possible");
        }
      }
      if (chosen) {
        // A map that exists is redirected in place, even if it belongs to a set other than the
        // target.
        if (map) {
          if (FAILED(hr = map->SetReference(Prop::MappedImplementationType, chosen.Get()))) return hr;
        } else {
          ComPtr<IElement> newMap;
          if (FAILED(hr = target->CreateChild(kind::kDataTypeMap, QString(), -1, &newMap))) return hr;
          if (FAILED(hr = newMap->SetReference(Prop::MappedApplicationType, app.Get()))) return hr;
          if (FAILED(hr = newMap->SetReference(Prop::MappedImplementationType, chosen.Get()))) return hr;
          // The component type names the set once.
          QList<os::ReferenceEntry> named;
          // A list that cannot be read counts as empty, which leads to an insert.
          if (modelService->GetReferenceList(type.Get(), role, &named) != S_OK) named.clear();
          const bool has = std::any_of(named.begin(), named.end(),
                                       [&](const os::ReferenceEntry& r) { return DtmSame(r.target.Get(), target.Get()); });
          if (!has && FAILED(hr = modelService->InsertReference(type.Get(), role, -1, target.Get()))) return hr;
        }
      }
    }
    // Tab-separated: component type, application type, chosen type or a dash, state. A type that
    // could not be mapped ends with a dash and the words no mapping possible.
    lines << QStringLiteral("%1\t%2\t%3\t%4")
                 .arg(reads::Path(type.Get()), reads::Path(app.Get()), chosen ? reads::Path(chosen.Get()) : QStringLiteral("-"), state);
  }
  // Done before the commit: a path that holds some other file ends the run with E_ACCESSDENIED and
  // the changes are not committed.
  if (!report.isEmpty() && FAILED(hr = ReportText(report, lines, reportText))) return hr;
  return changes.IsOpen() ? changes.Commit() : S_OK;
}

// Stores the two entry points as function pointers, so code that holds the hooks can call them
// without naming these functions.
void InitDataTypeMapping() {
  os::DataTypeMappingHooks hooks;
  hooks.makeService = &MakeServiceHook;
  hooks.runUpdate = &RunDataTypeMappingUpdate;
  os::SetDataTypeMappingHooks(hooks);
}
