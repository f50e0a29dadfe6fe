// Seamless joins: where two joined pieces meet, their outlines give way to the picture's own
// pixels, so that a group keeps its outline only where it meets the table.
#pragma once

#include <initializer_list>
#include <variant>

#include "puzzle/piece.h"

class PieceTray;
class PuzzlePicture;

// The places whose groups a whole-table pass looks at.
using GroupPlace = std::variant<GroupList*, PieceTray*>;

// Works out every piece's place in the picture from the side links, starting from the lowest id,
// whose box lies at the picture's corner. A piece that the links do not reach, or that would not
// lie inside the picture, is left out of the seams.
void PlacePiecesInPicture(const PuzzlePicture* picture, std::initializer_list<GroupPlace> places);

// After `appended` (the first member of the chain hung behind the lead's) joined the group led by
// `lead`: every outline pixel of a member that now lies inside the group takes the picture's pixel.
// With `appended` null, every member of the group is looked at (a group read from a save).
void SealSeams(const PuzzlePicture* picture, Piece& lead, const Piece* appended);

// Seals every group of the places.
void SealAllSeams(const PuzzlePicture* picture, std::initializer_list<GroupPlace> places);
