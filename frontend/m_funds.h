#pragma once
// The new-studio screen m_funds: three sources of starting money, the first choice counts.
void registerFunds();
