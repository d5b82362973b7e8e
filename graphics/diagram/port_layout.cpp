#include "graphics/diagram/port_layout.h"

#include <map>
#include <vector>

#include "graphics/canvas/text_metrics.h"
#include "graphics/diagram/symbols.h"

namespace {
// The ports of each side (0 left, 1 right) ordered by the y of their attachment points; equal
// y keep the order in which they were met.
using SidePorts = std::multimap<int, VInterfaceComponent*>;

void SortPortsBySide(VBlockComponent* block, SidePorts sides[2]) {
  for (VInterfaceComponent* p : block->PortSet()) {
    const int side = p->GetLocating();
    if (side == 0 || side == 1) sides[side].emplace(p->AttachPoint().y(), p);
  }
}

void MovePortAttachTo(VInterfaceComponent* p, int x, int y) {
  const QPoint a = p->AttachPoint();
  p->Translate(x - a.x(), y - a.y());
  p->RerouteConnections();
}

void DeploySides(VBlockComponent* block, bool packed) {
  SidePorts sides[2];
  SortPortsBySide(block, sides);
  const QRect area = block->BodyRect();
  const int height = area.height();
  for (int side = 0; side < 2; ++side) {
    const int n = static_cast<int>(sides[side].size());
    if (n == 0) continue;
    int s = height / (n + 1);
    const int extra = packed ? 0 : 1;
    if (packed) {
      const int h = sides[side].begin()->second->Bounds().height();
      if (n * h < height) s = h + 2;
    }
    int k = 1;
    for (const auto& [y, p] : sides[side]) {
      const int targetY = area.top() + k * s + extra;
      // A left port keeps its x; a right port goes onto the area's right edge when deployed
      // proportionally.
      const int targetX = !packed && side == 1 ? area.left() + area.width() : p->AttachPoint().x();
      MovePortAttachTo(p, targetX, targetY);
      ++k;
    }
  }
}
}  // namespace

void DeployPortsPacked(VBlockComponent* block) {
  if (block) DeploySides(block, true);
}

void DeployPortsProportionally(VBlockComponent* block) {
  if (block) DeploySides(block, false);
}

void FitBlockToPorts(VBlockComponent* block) {
  if (!block) return;
  const auto& ports = block->PortSet();
  if (!ports.empty()) {
    int counts[2] = {0, 0};
    QString longest[2];
    for (VInterfaceComponent* p : ports) {
      const int side = p->GetLocating();
      if (side != 0 && side != 1) continue;
      ++counts[side];
      if (p->GetName().size() > longest[side].size()) longest[side] = p->GetName();
    }
    const QRect area = block->BodyRect();
    const int h = ports.front()->Bounds().height();
    const int needed = std::max(counts[0], counts[1]) * h;
    double fy = 1.0, fx = 1.0;
    const QRect bounds = block->Bounds();
    if (area.height() < needed && bounds.height() > 0)
      fy = static_cast<float>(block->HeaderRect().height() + needed) / static_cast<float>(bounds.height());
    const int width = mr::canvas::PinnedTextWidth(longest[0] + longest[1], mr::canvas::kDefaultFontPixelSize);
    if (area.width() < width && area.width() > 0) fx = static_cast<float>(width) / static_cast<float>(area.width());
    if (fx != 1.0 || fy != 1.0) {
      const QPointF anchor = bounds.topLeft();
      // The block's own parts scale; its ports keep their size and are deployed afterwards.
      for (mr::canvas::Component* c : block->Children()) c->ScaleAbout(fx, fy, anchor);
      block->InvalidateBounds();
      block->SetHeaderName(block->GetHeaderName());
    }
  }
  DeployPortsProportionally(block);
}
