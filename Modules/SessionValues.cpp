/*
 * Free functions that read and replace the session values through the process's one CUserModule,
 * each under its lock.
 */
#include "Modules/SessionValues.h"

#include "Modules/UserModule.h"

SessionValues GetSessionValues() {
    return CUserModule::GetInstance()->GetSessionValues();
}

void SetSessionValues(const SessionValues& values) {
    CUserModule::GetInstance()->SetSessionValues(values);
}

void ClearSessionValues() {
    SetSessionValues(SessionValues());
}
