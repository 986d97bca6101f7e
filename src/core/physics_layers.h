// physics_layers.h — the node layers the game's volumes sit on, and which of them meet.
//
// Who calls it: the content builders put nodes on their layers and call ConfigureLayers once per world;
// the subsystems never set layers themselves.
//
// People (visitors) carry one small trigger each, for the doorways they walk through, and the two layers
// meet only each other: people never pair with people (a crowd of a thousand makes no pairs), nor with the
// bus, stops, spots or piles, so nothing that listens for the player or the bus ever hears a visitor.
#pragma once

namespace platform {
class PhysicsWorld;
}

namespace Scripts::Layers {

inline constexpr int kDefault = 0;   ///< everything not listed below
inline constexpr int kPeople = 8;    ///< visitors' own volumes
inline constexpr int kDoorways = 9;  ///< a door's doorway as people meet it (under the door's node)

// Sets the layer matrix of a world's physics as above; the other layers keep meeting each other.
void ConfigureLayers(platform::PhysicsWorld& physics);

}  // namespace Scripts::Layers
