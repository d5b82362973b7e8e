// A block symbol built from its design block's stored diagram or template, and rebuilt keeping
// its connectors.
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"

using namespace mr::canvas;

// Reads the diagram into a temporary model and takes out the first block and every top-level port,
// so that these outlive it; the rest dies with the model. The caller owns the returned block and
// the ports in the list, which can be filled even when null comes back.
VBlockComponent* VBlockComponent::LoadStoredSymbol(VBlock* design, std::vector<VInterfaceComponent*>* ports,
                                                  const QByteArray* image) const {
  if (!design) return nullptr;
  VGraphicModel stored;
  QByteArray bytes;
  if (image) bytes = *image;
  else if (!stored.GetVersionManager()->ReadStream(design, &bytes)) return nullptr;
  stored.Serialize(nullptr, &bytes);
  if (stored.GetLoadState() != kLoadLoaded) {
    stored.ReportLoadError(headerName_);
    return nullptr;
  }
  VBlockComponent* found = nullptr;
  // The index moves on only when nothing was taken, since taking a symbol shifts the next one into
  // its place.
  for (std::size_t i = 0; i < stored.Children().size();) {
    Component* c = stored.Children()[i];
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && !found) {
      found = b;
      stored.TakeSymbolAt(i);
    } else if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) {
      ports->push_back(p);
      stored.TakeSymbolAt(i);
    } else {
      ++i;
    }
  }
  // The block and the taken ports are already out of the model, so those ports are only unlinked;
  // ports held as children of the block are deleted.
  if (found) found->RemovePorts();
  for (VInterfaceComponent* p : *ports)
    if (p->OwningBlock()) p->OwningBlock()->RemovePort(p);
  return found;
}

int VBlockComponent::BuildFromDesign(VBlock* design) {
  return BuildFromDesignAt(design, Children().empty() ? QPoint() : Bounds().topLeft());
}

// Expects the old ports to be gone already, since only the children are deleted here. Returns 0
// without a design block, or when there is no stored symbol and the template cannot be built
// either.
int VBlockComponent::BuildFromDesignAt(VBlock* design, QPoint at, const QByteArray* image) {
  if (!design) return 0;
  std::vector<VInterfaceComponent*> ports;
  VBlockComponent* stored = LoadStoredSymbol(design, &ports, image);
  if (stored) {
    // Parts and ports move by the same offset, which keeps them aligned: a symbol stored at (20,
    // 10) and wanted at (100, 50) shifts by (80, 40).
    const QPoint offset = at - stored->Bounds().topLeft();
    // Cleared before the children are deleted, so that none of the three is left pointing at a
    // deleted part.
    header_ = nullptr;
    body_ = nullptr;
    image_ = nullptr;
    DeleteChildren();
    while (!stored->Children().empty()) {
      Component* c = stored->Children().front();
      stored->DetachChild(c);
      c->Translate(offset.x(), offset.y());
      AppendChild(c);
    }
    BindSubShapes();
    if (PortShape* central = FirstPort()) central->Properties().Set(prop::kPortVisible, false);
    for (VInterfaceComponent* p : ports) {
      p->Translate(offset.x(), offset.y());
      p->update();
      AddPort(p);
    }
    // The ports of a block shown with its own diagram are told apart from those of other blocks
    // of the same type by the block's short label.
    if (const QString label = design->GetShortLabel(); design->HasGraphic() == 1 && !label.isEmpty())
      for (VInterfaceComponent* p : ports) p->SetName(p->GetName() + QLatin1Char('_') + label);
    delete stored;
  } else {
    // Ports read from a diagram without a block belong to nobody.
    for (VInterfaceComponent* p : ports) delete p;
    if (!CreateFromTemplate(design->GetSymbolTemplateId())) return 0;
    MoveTo(at);
  }
  InvalidateBounds();
  update();
  return 1;
}

// Tries the stored diagram first and falls back to the template; a client that is not a block has
// only the template. Image and colours come last because they are set on the header and body.
int VBlockComponent::BuildSymbol() {
  auto* design = dynamic_cast<VObject*>(GetClient());
  if (!design) return 0;
  RemoveSubShapes(true);
  auto* block = dynamic_cast<VBlock*>(design);
  if (!block || !BuildFromDesign(block)) {
    if (!CreateFromTemplate(design->GetSymbolTemplateId())) return 0;
  }
  ApplyDesignImage();
  ApplyDesignColours();
  return 1;
}

void VBlockComponent::ApplyDesignImage() {
  auto* design = dynamic_cast<VObject*>(GetClient());
  if (!design) return;
  const int id = design->GetImageId();
  const int right = design->IsContextBlock();
  if (image_) {
    DetachChild(image_);
    delete image_;
    image_ = nullptr;
    if (header_) header_->KeepClearOf(QRect());
  }
  if (id == 0) {
    InvalidateBounds();
    return;
  }
  auto* image = new ImageShape();
  image->imageId = id;
  image->rect = QRect(0, 0, ImageShape::kSize, ImageShape::kSize);
  image->SetName(QStringLiteral("Image"));
  AppendChild(image);
  image_ = image;
  PlaceImage(right);
  // The header text makes room for the image.
  if (header_) SetHeaderName(headerName_);
}

// Selector 32 feeds the header and 4 the body; the second value of each pair arrives in
// ApplyColours as the hatch.
void VBlockComponent::ApplyDesignColours() {
  auto* design = dynamic_cast<VObject*>(GetClient());
  if (!design) return;
  ApplyColours(design->GetFillColour(32), design->GetStoredColour(32), design->GetFillColour(4), design->GetStoredColour(4));
  Properties().Intern();
  InternPartProperties(this);
}

void VBlockComponent::RemoveSubShapes(bool withPorts) {
  if (withPorts) RemovePorts();
  header_ = nullptr;
  body_ = nullptr;
  image_ = nullptr;
  DeleteChildren();
  // The memo is keyed by component pointers, which are stale once the children are deleted.
  positionMemo_.clear();
  InvalidateBounds();
}

// Unhooks the connectors, builds the parts anew and hooks each connector to the port that now
// bears the old port's name.
int VBlockComponent::Rebuild(CanvasModel* model, VBlock* design, const QByteArray* image) {
  if (!model || !design) return 0;
  struct Held {
    QString name;
    std::vector<std::pair<LinkComponent*, int>> connectors;  // end 0 first, 1 second
  };
  std::vector<Held> held;
  for (VInterfaceComponent* p : ports_) {
    Held h{p->GetName(), {}};
    if (PortShape* kit = p->KitPort()) {
      // Iterated as a copy, because detaching changes which connectors the port has.
      const std::vector<LinkComponent*> links = kit->Links();
      for (LinkComponent* l : links) {
        const int end = l->Source() == kit ? 0 : 1;
        h.connectors.emplace_back(l, end);
        if (end == 0) l->DetachSource();
        else l->DetachTarget();
      }
    }
    held.push_back(std::move(h));
  }
  const QString header = headerName_, type = typeName_, key = key_;
  const QPoint at = Bounds().topLeft();
  update();
  RemoveSubShapes(true);
  // The parts come back where the symbol stood.
  if (!BuildFromDesignAt(design, at, image)) return 0;
  BindSubShapes();
  if (!portsAreChildren_)
    for (VInterfaceComponent* p : ports_) model->AppendSymbol(p);
  // For a block shown with its own diagram the build adds the label each time, so "In" with the
  // label "B1" is "In_B1" before and after. With equal names the last port wins.
  for (const Held& h : held) {
    VInterfaceComponent* now = nullptr;
    for (VInterfaceComponent* p : ports_)
      if (p->GetName() == h.name) now = p;
    for (auto [link, end] : h.connectors) {
      if (now && now->KitPort()) {
        auto* shape = dynamic_cast<VOrthogonalLinkShape*>(link->Shape());
        if (shape) shape->keepRoute = 1;
        if (end == 0) link->AttachSource(now->KitPort());
        else link->AttachTarget(now->KitPort());
        link->Reroute();
        if (shape) shape->keepRoute = 0;
        link->update();
      } else if (int i = model->IndexOf(link); i >= 0) {
        // No usable port of this name came back, so its connector leaves the model too.
        model->RemoveSymbolAt(static_cast<std::size_t>(i));
      }
    }
  }
  SetHeaderName(header);
  SetTypeName(type);
  key_ = key;
  InvalidateBounds();
  update();
  return 1;
}
