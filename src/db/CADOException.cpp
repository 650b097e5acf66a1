/*
 * Stores the description and numeric code carried by each raised database exception.
 */
#include "CADOException.h"

#include <utility>

CADOException::CADOException(QString description, int code) : m_strDescription(std::move(description)), m_nCode(code) {}

CADOException::~CADOException() = default;
