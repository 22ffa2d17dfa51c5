/*
 * Numbers objects from 1 upwards and clears the shared liveness flag on destruction, which empties
 * their handles.
 */
#include "platform/core/Object.h"

namespace plat {

namespace {
std::int64_t NextInstanceId() {
    static std::int64_t next = 1;
    return next++;
}
}  // namespace

Object::Object(std::string name)
    : id_(NextInstanceId()), name_(std::move(name)), life_(std::make_shared<Liveness>()) {}

Object::~Object() {
    life_->alive = false;
}

}  // namespace plat
