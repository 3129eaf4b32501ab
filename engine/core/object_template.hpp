#pragma once
// Something that builds a hierarchy of objects: a template file, or code in tests.

#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;
class World;

class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& name() const = 0;
    // Creates the objects under `parent` (nullptr: a root) and returns the top one.
    virtual GameObject& build(World& world, Transform* parent) const = 0;
};

class CodeTemplate : public ObjectTemplate {
public:
    using Builder = std::function<GameObject&(World&, Transform*)>;
    CodeTemplate(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}
    const std::string& name() const override { return name_; }
    GameObject& build(World& world, Transform* parent) const override { return builder_(world, parent); }

private:
    std::string name_;
    Builder builder_;
};

} // namespace engine
