#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

// The shared library exports TotalTaskManager and keeps every helper of common/ private, so a program
// that links common/ itself and loads the engine holds two copies that never bind to each other.
TEST(ExportTest, OnlyTheTaskManagerIsExported) {
    void* engine = dlopen(TRANSFER_ENGINE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(engine, nullptr) << dlerror();
    const char* exported[] = {
        "_ZN16TotalTaskManagerC1Ev",                   // constructor
        "_ZN16TotalTaskManagerD1Ev",                   // destructor
        "_ZN16TotalTaskManager10CancelTaskEj",         // CancelTask
        "_ZN16TotalTaskManager17NeedReqPreSuccessEj",  // NeedReqPreSuccess
        "_ZN16TotalTaskManager12GetTaskStateEjRjRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
    };
    for (const char* symbol : exported) {
        EXPECT_NE(dlsym(engine, symbol), nullptr) << symbol;
    }
    const char* hidden[] = {
        "_Z17OutputDebugFormatPKcz",  // trace of common/
        "_Z12SetTraceSinkSt8functionIFvRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEEE",
        "_ZN10HttpClient4PostER18HttpTransferRecordRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_"
        "RS6_",
        "_ZN10HttpClient11SaveCookiesEPv",  // the cookie list's owner
        "_Z16ThreadPoolCreatev",            // the engine's own parts
        "_ZN9CTaskBase18OnTransferProgressEPvllll",
    };
    for (const char* symbol : hidden) {
        EXPECT_EQ(dlsym(engine, symbol), nullptr) << symbol;
    }
    dlclose(engine);
}
