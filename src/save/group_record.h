// The group record of a saved puzzle: one record per member in chain order, 88 + W x H bytes
// each, every record ending with a word that says whether another member follows.
#pragma once

#include "puzzle/table_snapshot.h"

class BlockFile;

// The stream's failed state tells whether it was written.
void WriteGroupRecord(BlockFile& stream, const GroupRecord& group);
// Reads one group: records while the record says more follow. False when the stream failed or a
// record was refused (sizes beyond the table, a turn above 3, a chain longer than 256 pieces);
// what was read stays in `out`.
bool ReadGroupRecord(BlockFile& stream, GroupRecord& out);
