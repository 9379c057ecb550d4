// The build's painter (semifractal/OrbitRow.h) where the build has more than one
// vector form (x86-64): the first of its table that the processor runs.
#include "semifractal/OrbitRowVector.h"

void paintRows(IndexedFrame frame, const WaveTable& table, const RowPair& rows) {
    for (const RowForm& form : rowForms()) {
        if (form.available()) return form.paint(frame, table, rows);
    }
    paintRowsPortable(frame, table, rows);
}
