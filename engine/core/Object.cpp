/*
 * Numbers objects from 1 upwards and marks their shared token dead on destruction.
 */
#include "engine/core/Object.h"

namespace Lumora::Engine {
namespace {
uint64_t g_nextId = 1;
}
Object::Object() : _token(std::make_shared<LifeToken>()), _id(g_nextId++) {}
Object::~Object() { _token->alive = false; }
} // namespace Lumora::Engine
