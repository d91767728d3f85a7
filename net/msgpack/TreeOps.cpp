#include "net/msgpack/TreeOps.h"

#include "net/msgpack/Array.h"
#include "net/msgpack/Map.h"
#include "net/msgpack/Number.h"
#include "net/msgpack/Primitive.h"
#include "net/msgpack/String.h"
#include "net/msgpack/SmallStack.h"

#include <ostream>

namespace MsgPack::tree {

namespace {

// An array or map with no children left.
void destroyContainer(ElementPtr& container) {
  if (container->getType() == ElementType::Array) delete static_cast<Array*>(container.release());
  else container.reset();
}

}  // namespace

void release(ElementVector& children) {
  // Depth first, children before their container: a container is destroyed only once its own
  // vector is empty, so no destructor reaches further down. The vector being emptied is kept in
  // locals; the ones around it wait on the stack. The kinds packets are mostly made of are
  // destroyed directly rather than through the virtual destructor.
  struct Frame {
    ElementVector* items;
    ElementPtr* next;
  };
  SmallStack<Frame, 32> open;
  ElementVector* items = &children;
  ElementPtr* next = items->data();
  ElementPtr* last = next + items->size();
  for (;;) {
    if (next == last) {
      items->clear();
      if (open.empty()) return;
      items = open.back().items;
      next = open.back().next;
      open.pop();
      last = items->data() + items->size();
      destroyContainer(*(next - 1));  // the container just emptied
      continue;
    }
    ElementPtr& child = *next++;
    Element* e = child.get();
    if (!e) continue;
    if (e->getType() == ElementType::Number) [[likely]] {  // most of a packet
      delete static_cast<Number*>(child.release());
      continue;
    }
    switch (e->getType()) {
      case ElementType::String: delete static_cast<String*>(child.release()); break;
      case ElementType::Primitive: delete static_cast<Primitive*>(child.release()); break;
      case ElementType::Array:
      case ElementType::Map: {
        ElementVector* inner = e->getType() == ElementType::Array ? static_cast<Array*>(e)->getElementsVector()
                                                               : static_cast<Map*>(e)->getElementsVector();
        if (inner->empty()) {
          destroyContainer(child);
          break;
        }
        open.push({items, next});
        items = inner;
        next = items->data();
        last = next + items->size();
        break;
      }
      default: child.reset(); break;
    }
  }
}

namespace {

// A copy of the element without its children (containers), or the full copy (every other kind).
ElementPtr shellOf(const Element& element) {
  switch (element.getType()) {
    case ElementType::Array: return static_cast<const Array&>(element).shellCopy();
    case ElementType::Map: return static_cast<const Map&>(element).shellCopy();
    default: return element.copy();
  }
}

bool isContainer(const Element& e) { return e.getType() == ElementType::Array || e.getType() == ElementType::Map; }

}  // namespace

ElementPtr deepCopy(const Element& root) {
  struct Frame {
    const ElementVector* source;
    ElementVector* target;
    std::size_t next;
  };
  ElementPtr result = shellOf(root);
  std::vector<Frame> stack;
  if (isContainer(root)) stack.push_back({root.getElementsVector(), result->getElementsVector(), 0});
  while (!stack.empty()) {
    const std::size_t top = stack.size() - 1;
    if (stack[top].next == stack[top].source->size()) {
      stack.pop_back();
      continue;
    }
    const Element* child = (*stack[top].source)[stack[top].next++].get();
    if (!child) {
      stack[top].target->push_back(nullptr);
      continue;
    }
    ElementPtr copy = shellOf(*child);
    ElementVector* copyChildren = copy->getElementsVector();
    stack[top].target->push_back(std::move(copy));
    if (isContainer(*child) && !child->getElementsVector()->empty()) {
      stack.push_back({child->getElementsVector(), copyChildren, 0});
    }
  }
  return result;
}

void writeJSON(const Element& root, std::ostream& out) {
  struct Frame {
    const Element* container;
    std::size_t next;
  };
  std::vector<Frame> stack;
  auto visit = [&](const Element* e) {
    if (!e) {
      out << "null";
    } else if (e->getType() == ElementType::Array) {
      out << "[";
      stack.push_back({e, 0});
    } else if (e->getType() == ElementType::Map) {
      out << "{";
      stack.push_back({e, 0});
    } else {
      e->toJSON(out);
    }
  };
  visit(&root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const ElementVector& children = *frame.container->getElementsVector();
    const bool isMap = frame.container->getType() == ElementType::Map;
    if (frame.next == children.size()) {
      out << (isMap ? "}" : "]");
      stack.pop_back();
      continue;
    }
    const std::size_t i = frame.next++;
    if (isMap) {
      if (i % 2 == 1) out << ": ";
      else if (i > 0) out << ", ";
    } else if (i > 0) {
      out << ", ";
    }
    visit(children[i].get());  // may push: `frame` is not used after this
  }
}

std::size_t sizeInBytes(const Element& root) {
  std::size_t total = 0;
  std::vector<const Element*> pending{&root};
  while (!pending.empty()) {
    const Element* e = pending.back();
    pending.pop_back();
    if (!e) {
      total += 1;  // written as nil
      continue;
    }
    switch (e->getType()) {
      case ElementType::Array: total += static_cast<const Array*>(e)->currentHeaderLength(); break;
      case ElementType::Map: total += static_cast<const Map*>(e)->currentHeaderLength(); break;
      default: total += e->getSizeInBytes(); break;
    }
    if (isContainer(*e)) {
      const ElementVector& children = *e->getElementsVector();
      // A map's last unpaired element is dropped when it is written.
      const std::size_t written =
          e->getType() == ElementType::Map ? children.size() - children.size() % 2 : children.size();
      for (std::size_t i = 0; i < written; ++i) pending.push_back(children[i].get());
    }
  }
  return total;
}

}  // namespace MsgPack::tree
