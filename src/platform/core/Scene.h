#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class SceneObject;

// The root objects of one loaded scene.
class Scene {
  public:
    // Both out of line: they destroy the roots, which needs SceneObject complete.
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

  private:
    friend class SceneObject;
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

// A scene loading in the background; it switches in at the end of a frame once activation is allowed.
struct SceneLoad {
    std::string sceneName;
    bool allowSceneActivation = true;
    float progress = 0;
    bool isDone = false;
};

}  // namespace plat
