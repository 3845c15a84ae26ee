/*
 * Stores the report's file name and, on destruction, closes any non-null stream.
 */
#include "foundation/C2ErrorLogger.h"

C2ErrorLogger::C2ErrorLogger(const C2String& fileName) : m_fileName(fileName) {}

C2ErrorLogger::~C2ErrorLogger()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    m_fileName.Free();
}
