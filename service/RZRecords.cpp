/*
 * Registers FileInfo with Qt's meta-type system by name.
 */
#include "RZRecords.h"

void RegisterRecordMetaTypes()
{
    qRegisterMetaType<FileInfo>("FileInfo");
}
