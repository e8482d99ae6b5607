#include "engine/core/Object.h"

namespace Lumora::Engine {
namespace {
uint64_t g_nextId = 1;
}
Object::Object() : token_(std::make_shared<LifeToken>()), id_(g_nextId++) {}
Object::~Object() { token_->alive = false; }
} // namespace Lumora::Engine
