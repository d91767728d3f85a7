#include "net/msgpack/TreeOps.h"

#include "net/msgpack/Array.h"
#include "net/msgpack/Map.h"
#include "net/msgpack/Number.h"
#include "net/msgpack/Primitive.h"
#include "net/msgpack/String.h"
#include "net/msgpack/SmallStack.h"

#include <cstdint>
#include <new>
#include <ostream>

namespace MsgPack::tree {

namespace {

// The blocks of the elements a release has destroyed, handed back to the arena in runs: blocks
// that follow one another in one chunk (a tree built or read in one go lies in one) go back as
// one count of bytes. Without pooling each block is freed as it comes.
class Returns {
public:
  Returns() = default;
  Returns(const Returns&) = delete;
  Returns& operator=(const Returns&) = delete;
  ~Returns() { flush(); }

  // Destroys `e` (a final kind, so the destructor call is direct) and takes its block.
  template <typename Kind>
  void destroy(Element* e) {
    auto* element = static_cast<Kind*>(e);
    if constexpr (!Arena::kPooling) {
      delete element;
    } else {
      element->~Kind();
      static_assert(sizeof(Kind) <= Arena::kLargestBlock);
      take(element, Arena::roundUp(sizeof(Kind)));
    }
  }

  // Takes a child vector's storage of `capacity` slots.
  void storage(ElementPtr* slots, std::size_t capacity) {
    if (!slots) return;
    const std::size_t bytes = capacity * sizeof(ElementPtr);
    if (!Arena::kPooling || bytes > Arena::kLargestBlock) {
      ArenaAllocator<ElementPtr>().deallocate(slots, capacity);
      return;
    }
    take(slots, Arena::roundUp(bytes));
  }

private:
  void take(void* block, std::size_t bytes) {
    const std::uintptr_t chunk = Arena::chunkKey(block);
    if (chunk == chunk_) [[likely]] {
      bytes_ += bytes;
      return;
    }
    flush();
    first_ = block;
    chunk_ = chunk;
    bytes_ = bytes;
  }
  void flush() {
    if (bytes_ > 0) Arena::giveBack(first_, bytes_);
    bytes_ = 0;
  }

  void* first_ = nullptr;
  std::uintptr_t chunk_ = 0;  // of first_; no block lies at address 0, so it matches nothing at first
  std::size_t bytes_ = 0;
};

// A child vector's slots, taken over by the walk: the vector is left empty, its elements are
// destroyed by the walk and its storage is handed back with them, so the slots are neither
// cleared one by one nor walked a second time by the vector's own destructor.
struct Slots {
  ElementPtr* data;
  ElementPtr* end;
  std::size_t capacity;
};

Slots takeSlots(ElementVector& children) {
  // A vector moved into storage that is never destroyed as a vector.
  union Holder {
    Holder() {}
    ~Holder() {}
    ElementVector vector;
  } holder;
  new (&holder.vector) ElementVector(std::move(children));
  return {holder.vector.data(), holder.vector.data() + holder.vector.size(), holder.vector.capacity()};
}

// An array or map with no children left.
void destroyContainer(Element* container, Returns& returns) {
  if (container->getType() == ElementType::Array)
    returns.destroy<Array>(container);
  else
    returns.destroy<Map>(container);
}

}  // namespace

void release(ElementVector& children) {
  // Depth first, children before their container: a container's slots are taken over before
  // its children are destroyed, so it is destroyed empty and no destructor reaches further down.
  // The slots being walked are kept in locals; those around them wait on the stack with their
  // container. The kinds packets are mostly made of are destroyed directly rather than through
  // the virtual destructor, and their blocks go back to the arena in runs.
  struct Frame {
    Slots slots;
    ElementPtr* next;
    Element* container;  // whose slots these are, destroyed once they are walked
  };
  Returns returns;
  SmallStack<Frame, 32> open;
  Slots slots = takeSlots(children);
  ElementPtr* next = slots.data;
  Element* container = nullptr;
  for (;;) {
    if (next == slots.end) {
      returns.storage(slots.data, slots.capacity);
      if (container) destroyContainer(container, returns);
      if (open.empty()) return;
      slots = open.back().slots;
      next = open.back().next;
      container = open.back().container;
      open.pop();
      continue;
    }
    Element* e = (next++)->get();
    if (!e) continue;
    if (e->getType() == ElementType::Number) [[likely]] {  // most of a packet
      returns.destroy<Number>(e);
      continue;
    }
    switch (e->getType()) {
      case ElementType::String:
        returns.destroy<String>(e);
        break;
      case ElementType::Primitive:
        returns.destroy<Primitive>(e);
        break;
      case ElementType::Array:
      case ElementType::Map: {
        ElementVector* inner = e->getType() == ElementType::Array ? static_cast<Array*>(e)->getElementsVector()
                                                                  : static_cast<Map*>(e)->getElementsVector();
        if (inner->empty() && inner->capacity() == 0) {
          destroyContainer(e, returns);
          break;
        }
        open.push({slots, next, container});
        slots = takeSlots(*inner);
        next = slots.data;
        container = e;
        break;
      }
      default:
        delete e;
        break;
    }
  }
}

namespace {

// A copy of the element without its children (containers), or the full copy (every other kind).
ElementPtr shellOf(const Element& element) {
  switch (element.getType()) {
    case ElementType::Array:
      return static_cast<const Array&>(element).shellCopy();
    case ElementType::Map:
      return static_cast<const Map&>(element).shellCopy();
    default:
      return element.copy();
  }
}

bool isContainer(const Element& e) {
  return e.getType() == ElementType::Array || e.getType() == ElementType::Map;
}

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
      if (i % 2 == 1)
        out << ": ";
      else if (i > 0)
        out << ", ";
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
      case ElementType::Array:
        total += static_cast<const Array*>(e)->currentHeaderLength();
        break;
      case ElementType::Map:
        total += static_cast<const Map*>(e)->currentHeaderLength();
        break;
      default:
        total += e->getSizeInBytes();
        break;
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
