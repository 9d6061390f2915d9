#pragma once
// Sets SpecialAuditRight from the current department and post.
void LoadSpecialAuditRight();
