// The registration window's list of a garage's registrations.
#include "registration/Registration.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "registration/RegistrationStore.h"
#include "shell/Connection.h"

using namespace RegistrationMap;
using namespace Registering;

namespace {

// The text colour of a cancelled registration's cells (all but the row number).
const QColor CancelledColour(250, 0, 0);

} // namespace

// ---- registration list ----

void CW定期车位登记::LoadRegistrationList()
{
    const int height = MSFlexGrid1->height();
    bool collapsed = false;
    {
    const FlexGrid::RedrawOff quiet(MSFlexGrid1);
    Trap(
        [&] {
            WaitCursor hourglass;
            const QList<RegistrationStore::ListRow> rows =
                RegistrationStore::registrationList(DbConnection(), OfficeCode(), CurrentGarage().车库编号, Check1->isChecked());
            MSFlexGrid1->resize(MSFlexGrid1->width(), 0);
            collapsed = true;
            MSFlexGrid1->setRows(1);
            const QFontMetrics metrics(font());
            const int last = MSFlexGrid1->Cols() - 1;
            for (const RegistrationStore::ListRow& row : rows) {
                const int r = MSFlexGrid1->Rows();
                MSFlexGrid1->setRows(r + 1);
                for (int c = 0; c < last; ++c)
                    MSFlexGrid1->setTextMatrix(r, c, row.cells.value(c));
                MSFlexGrid1->setTextMatrix(r, last, row.cells.value(17));
                if (row.cancelled)
                    for (int c = 1; c <= last; ++c)
                        MSFlexGrid1->setCellForeColor(r, c, CancelledColour);
                // Columns only grow to their widest text.
                for (int c = 0; c <= MSFlexGrid1->Cols() - 5; ++c)
                    WidenColumnToText(MSFlexGrid1, c, MSFlexGrid1->TextMatrix(r, c), metrics);
            }
        },
        ReportNumberBlank);
    }
    if (collapsed)
        MSFlexGrid1->resize(MSFlexGrid1->width(), height);
}

void CW定期车位登记::Command10_Click()
{
    LoadRegistrationList();
    Picture4->show();
    Picture4->raise();
    Image1->hide();
    Picture1->hide();
    Picture3->hide();
}

void CW定期车位登记::Check1_Click() { Command10_Click(); }

void CW定期车位登记::Command11_Click() { Picture4->hide(); }
