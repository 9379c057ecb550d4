// The build's painter where the rows are portable (semifractal/OrbitRow.h): the
// builds with no vector rows list this file.
#include "semifractal/OrbitRow.h"

void paintRows(IndexedFrame frame, const WaveTable& table, const RowPair& rows) {
    paintRowsPortable(frame, table, rows);
}
