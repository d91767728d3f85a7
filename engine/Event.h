// Event: what a listener callback receives beside its payload: the kind of event, the node the
// listener is bound to (non-owning, null for fixed-priority listeners), and stopPropagation(),
// which keeps the event from any further listener. Lives for one dispatch only.
#pragma once

namespace engine {

class Node;

class Event {
public:
  enum class Type { Touch, Keyboard, Custom };

  explicit Event(Type type) : type_(type) {}
  virtual ~Event() = default;

  Type getType() const { return type_; }
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;  // non-owning
};

}  // namespace engine
