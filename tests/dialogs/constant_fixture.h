#pragma once
// What the constant sheet tests share: the configuration of a sheet over an existing constant and
// of one that makes a new constant in a package.
#include "core/object/dialog_config.h"

template <class Base>
class ConstantConfigs : public Base {
 protected:
  VSmartPtr<VConstantDlgConfig> ConfigOf(const QString& path) {
    VSmartPtr<VConstantDlgConfig> c(new VConstantDlgConfig);
    c->SetObject(this->Item(path));
    return c;
  }
  VSmartPtr<VConstantDlgConfig> NewConfigIn(const QString& packagePath) {
    VSmartPtr<VConstantDlgConfig> c(new VConstantDlgConfig);
    c->SetPackage(this->Item(packagePath));
    return c;
  }
};
