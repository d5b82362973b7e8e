#pragma once
// The diagram models of all sheets of one edited object in one document kind: kept in step with
// the sheets its data interface lists, loaded, saved and reset together, and told about changes.
#include <vector>

#include <QString>

#include "graphics/diagram/app_data.h"
#include "graphics/diagram/graphic_model.h"

class VGraphicSheetModel {
 public:
  static constexpr int kMaxModels = 100;
  VGraphicSheetModel() = default;
  virtual ~VGraphicSheetModel();
  VGraphicSheetModel(const VGraphicSheetModel&) = delete;
  VGraphicSheetModel& operator=(const VGraphicSheetModel&) = delete;

  // The class of the diagram models ("VGraphicModel"); with a data interface set, the models are
  // made anew, one per sheet the data interface lists.
  virtual void SetModelClass(const QString& modelClass);
  void SetDataInterface(const VSmartPtr<VIAppDataInterface>& data) { data_ = data; }
  VIAppDataInterface* GetDataInterface() const { return data_.Get(); }
  // A new model of the model class (Reset); null without a class.
  VIGraphicModel* CreateModel() const;
  // A new sheet of the key with its model; null when refused, when no model can be made or
  // when the sheet model is full (the sheet then stays with the data interface).
  VSmartPtr<VBlock> AddSheet(const QString& key);
  // The model of the sheet with the key; the first model for an empty key.
  VIGraphicModel* FindComponent(const QString& key) const;
  // 1 when the data interface deleted the sheet; its model then leaves the list (and is deleted:
  // nothing else holds it).
  int RemoveSheet(const QString& key);
  void ResetAll();
  int IsModified() const;
  int LoadAll();
  int SaveAll();
  void PublishContents(bool withContents);
  int GetFirstStoredVersion() const;
  VSmartPtr<VIGraphicComponent> FindGraphicComponentInSheets(const QString& key) const;
  int ContainsGraphicComponent(const QString& key) const;
  void NotifyChange(int kind, const QString& oldKey, const QString& newKey);
  // Every model follows its sheet's design objects again (after the data interface applied a
  // batch of model changes to them): symbols made, bound and removed, the views told.
  void SynchroniseAll();
  const std::vector<VIGraphicModel*>& Models() const { return models_; }
  const QString& GetModelClass() const { return modelClass_; }

 private:
  void DeleteModels();
  std::vector<VIGraphicModel*> models_;
  VSmartPtr<VIAppDataInterface> data_;
  QString modelClass_;
};
