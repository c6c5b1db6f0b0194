tarvex_fuzzer(campaign SOURCES fuzz_campaign.cpp LIBS tarvex_campaigns)
