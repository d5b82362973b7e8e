#pragma once
// A page whose own display follows its references: after a reference changed through its
// buttons (an element chosen, one made new, or the element changed in its own sheet) the page
// takes one step of its own, for each of the three alike. A step that failed or was cancelled
// leaves the page as it was.
template <class Page>
class VReferenceFollowingPage : public Page {
 public:
  using Page::Page;

  bool SelectReference(int editId) override { return Followed(editId, Page::SelectReference(editId)); }
  bool CreateReferenceOf(int editId, unsigned command) override {
    return Followed(editId, Page::CreateReferenceOf(editId, command));
  }
  bool ShowReferenceProperties(int editId) override { return Followed(editId, Page::ShowReferenceProperties(editId)); }

 protected:
  // The page's step after the reference of editId changed.
  virtual void AfterReferenceChange(int editId) = 0;

 private:
  bool Followed(int editId, bool changed) {
    if (changed) AfterReferenceChange(editId);
    return changed;
  }
};
