// The registration window's list of a garage's registrations.
#include "registration/Registration.h"

#include <QCheckBox>
#include <QFrame>

#include "platform/Errors.h"
#include "platform/WaitCursor.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "registration/RegistrationListPanel.h"
#include "registration/RegistrationStore.h"
#include "shell/Connection.h"

// ---- registration list ----

void CW定期车位登记::LoadRegistrationList()
{
    // Fills Picture4 with the registrations of the office and current garage, with Check1 passed
    // through as the list filter.
    Trap(
        [&] {
            WaitCursor hourglass;
            Picture4->List(RegistrationStore::registrationList(DbConnection(), OfficeCode(), CurrentGarage().车库编号,
                                                               Picture4->Check1->isChecked()));
        },
        ReportNumberBlank);
}

// Reloads on every showing, and Check1 calls it again, so the list follows the filter. The other
// panels are hidden.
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
