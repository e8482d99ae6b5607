#pragma once
// The member tables of the level records, in file order: each member's JSON
// name, its limits and, for a block, the BlockController member that keeps
// its copy. From these one lists the records are read and written
// (LevelData.cpp), a block loads from and saves to its record (BlockRecord.cpp),
// the level checker refuses what is out of bounds (LevelValidator.cpp), and
// tools such as an editor's property panel walk the members
// (JsonFields::ForEachMember<BlockData>).
//
// A member with no limits is not checked (flags, colour indices); the block's
// given size (`boxSize`) is checked by hand beside the table, as its rule
// depends on the size itself. A block's spikes, corner points, pivot and pose
// need more than a copy and are built by the block beside the table. The
// members the block kinds add have their own tables (BlockKind.h).
//
// Include only where the tables are used: this header brings in the block
// component. Everything here is compile-time; walking a table costs one step
// per member.
#include <tuple>

#include "game/level/BlockController.h"
#include "game/level/LevelData.h"
#include "game/level/LevelValidator.h"

namespace Lumora::Game {

constexpr auto Members(JsonFields::Tag<SpikeSetup>) {
    using R = SpikeSetup;
    using L = LevelLimits;
    using JsonFields::Member;
    // Out-of-range fractions are clamped when the block is built; only absurd
    // ones are refused.
    return std::make_tuple(Member("useSpikes", &R::useSpikes),
                           Member("maxRange", &R::maxRange).Range(-L::maxCoordinate, L::maxCoordinate),
                           Member("minRange", &R::minRange).Range(-L::maxCoordinate, L::maxCoordinate));
}

constexpr auto Members(JsonFields::Tag<BlockData>) {
    using R = BlockData;
    using B = BlockController;
    using L = LevelLimits;
    using JsonFields::Member;
    constexpr double coord = L::maxCoordinate;
    return std::make_tuple(
        Member("name", &R::name).AtMost(L::maxTextLength),
        Member("position", &R::position).Range(-coord, coord),
        Member("rotation", &R::rotation).Range(-L::maxQuaternion, L::maxQuaternion),
        Member("colorIdx", &R::colorIdx).CopiedTo(&B::colorIdx),
        Member("mustBeListToWin", &R::mustBeListToWin).CopiedTo(&B::mustBeListToWin),
        Member("isKinematic", &R::isKinematic).CopiedTo(&B::isKinematic),
        Member("shape", &R::shape).Range(0, 2).CopiedTo(&B::shape),
        // Below 0.1 the template's own radius and size stay (see the record).
        Member("circleRadius", &R::circleRadius).Range(-L::maxSize, L::maxSize).CopiedTo(&B::circleRadius),
        Member("boxSize", &R::boxSize).CopiedTo(&B::boxSize),
        Member("polygonPoints", &R::polygonPoints).AtMost(L::maxCorners).Range(-coord, coord),
        Member("useEffector", &R::useEffector).CopiedTo(&B::useEffector),
        Member("effectorRadius", &R::effectorRadius).Range(0, L::maxSize).CopiedTo(&B::effectorRadius),
        Member("effectorPower", &R::effectorPower).Range(-L::maxFieldPower, L::maxFieldPower).CopiedTo(&B::effectorPower),
        Member("useMove", &R::useMove).CopiedTo(&B::useMove),
        Member("direction", &R::direction).Range(-L::maxSpeed, L::maxSpeed).CopiedTo(&B::direction),
        Member("localDirection", &R::localDirection).CopiedTo(&B::localDirection),
        Member("useRotation", &R::useRotation).CopiedTo(&B::useRotation),
        Member("rotateSpeed", &R::rotateSpeed).Range(-L::maxTurnSpeed, L::maxTurnSpeed).CopiedTo(&B::rotateSpeed),
        Member("usePivotRotation", &R::usePivotRotation).CopiedTo(&B::usePivotRotation),
        Member("pivotRotateSpeed", &R::pivotRotateSpeed)
            .Range(-L::maxTurnSpeed, L::maxTurnSpeed)
            .CopiedTo(&B::pivotRotationSpeed),
        Member("pivotPos", &R::pivotPos).Range(-coord, coord),
        Member("topSpikes", &R::topSpikes),
        Member("botSpikes", &R::botSpikes),
        Member("leftSpikes", &R::leftSpikes),
        Member("rightSpikes", &R::rightSpikes),
        Member("useExplode", &R::useExplode).CopiedTo(&B::useExplode),
        Member("explodePoints", &R::explodePoints).AtMost(L::maxBurstPoints).Range(-coord, coord),
        Member("showTutorialtext", &R::showTutorialtext).CopiedTo(&B::showTutorialText),
        Member("tutorialText", &R::tutorialText).AtMost(L::maxTextLength).CopiedTo(&B::tutorialText),
        Member("tutorialFontSize", &R::tutorialFontSize).Range(-L::maxSize, L::maxSize).CopiedTo(&B::tutorialFontSize),
        Member("tutorialTextOffset", &R::tutorialTextOffset).Range(-coord, coord).CopiedTo(&B::tutorialTextOffset),
        Member("tutorialTextPivot", &R::tutorialTextPivot).Range(-coord, coord).CopiedTo(&B::tutorialTextPivot),
        Member("tutorialImage", &R::tutorialImage).Range(0, 3).CopiedTo(&B::tutorialImage),
        Member("tutorialEffect", &R::tutorialEffect).Range(0, 1).CopiedTo(&B::tutorialEffect),
        Member("doNotRevive", &R::doNotRevive).CopiedTo(&B::doNotRevive));
}

// A wall's size is checked by hand (0 means no body).
constexpr auto Members(JsonFields::Tag<WallData>) {
    using R = WallData;
    using L = LevelLimits;
    using JsonFields::Member;
    return std::make_tuple(Member("name", &R::name).AtMost(L::maxTextLength),
                           Member("position", &R::position).Range(-L::maxCoordinate, L::maxCoordinate),
                           Member("rotation", &R::rotation).Range(-L::maxQuaternion, L::maxQuaternion),
                           Member("size", &R::size), Member("disableOnJump", &R::disableOnJump));
}

constexpr auto Members(JsonFields::Tag<ReviveZoneData>) {
    using R = ReviveZoneData;
    using L = LevelLimits;
    using JsonFields::Member;
    return std::make_tuple(Member("name", &R::name).AtMost(L::maxTextLength),
                           Member("positions", &R::positions).AtMost(L::maxCorners).Range(-L::maxCoordinate, L::maxCoordinate),
                           Member("mode", &R::mode).Range(0, 1),
                           Member("safeSpotPosition", &R::safeSpotPosition).Range(-L::maxCoordinate, L::maxCoordinate));
}

// A hole's radius is checked by hand (a given size).
constexpr auto Members(JsonFields::Tag<BlackHoleData>) {
    using R = BlackHoleData;
    using L = LevelLimits;
    using JsonFields::Member;
    return std::make_tuple(Member("name", &R::name).AtMost(L::maxTextLength),
                           Member("position", &R::position).Range(-L::maxCoordinate, L::maxCoordinate),
                           Member("radius", &R::radius),
                           Member("pivotPos", &R::pivotPos).Range(-L::maxCoordinate, L::maxCoordinate),
                           Member("pivotRotateSpeed", &R::pivotRotateSpeed).Range(-L::maxTurnSpeed, L::maxTurnSpeed));
}

// The level's lists are counted and walked item by item by the checker.
constexpr auto Members(JsonFields::Tag<GameLevelData>) {
    using R = GameLevelData;
    using L = LevelLimits;
    using JsonFields::Member;
    return std::make_tuple(Member("uid", &R::uid).AtMost(L::maxTextLength), Member("version", &R::version),
                           Member("player", &R::player).Range(-L::maxCoordinate, L::maxCoordinate),
                           Member("jumps1Star", &R::jumps1Star), Member("jumps2Star", &R::jumps2Star),
                           Member("blockData", &R::blockData).AtMost(L::maxBlocks),
                           Member("wallData", &R::wallData).AtMost(L::maxWalls),
                           Member("starData", &R::starData).AtMost(L::maxStars).Range(-L::maxCoordinate, L::maxCoordinate),
                           Member("noReviveZonesData", &R::noReviveZonesData).AtMost(L::maxZones),
                           Member("blackHoleData", &R::blackHoleData).AtMost(L::maxBlackHoles));
}

} // namespace Lumora::Game
