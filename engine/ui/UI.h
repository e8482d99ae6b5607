#pragma once
// The interface widget layer in one include: layout (RectTransform, UICanvas),
// graphics (UIImage, UIText), selectables (UIButton, UIToggle), the scroll view,
// layout groups and the event system that draws them and routes the pointer.
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UISystem.h"
