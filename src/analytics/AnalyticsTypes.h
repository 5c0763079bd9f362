#pragma once

// Registers every component and data asset type of analytics for content, before content loads.
void RegisterAnalyticsTypes();
