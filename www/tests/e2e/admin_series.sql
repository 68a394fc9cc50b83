-- The document types and series tables of a company, as the table classes lay them out, with one
-- customer invoice type and its series: the test server's shared resources database may have been
-- made before any program read the language file, and then the series screen cannot build the types
-- from their series identifiers; the browser test of the series screen needs one to choose.
CREATE TABLE `doc_types` (
  `rfi` int(11) NOT NULL AUTO_INCREMENT,
  `dty_id` char(4) DEFAULT NULL,
  `dty_lang` char(5) DEFAULT NULL,
  `dty_docfam` char(1) DEFAULT NULL,
  `dty_mod` char(1) DEFAULT NULL,
  `dty_doc` char(1) DEFAULT NULL,
  `dty_ent` char(1) DEFAULT NULL,
  `dty_typcod` char(2) DEFAULT NULL,
  `dty_title` char(30) DEFAULT NULL,
  `dty_descr` blob DEFAULT NULL,
  `dty_numd` char(1) DEFAULT NULL,
  `dty_c_mov` char(1) DEFAULT NULL,
  `dty_c_mnu_u` char(1) DEFAULT NULL,
  `dty_c_mnu_e` char(1) DEFAULT NULL,
  `dty_o_sel` smallint(6) DEFAULT NULL,
  `dty_o_lst` smallint(6) DEFAULT NULL,
  `dt_created` datetime DEFAULT NULL,
  `dt_modified` datetime DEFAULT NULL,
  PRIMARY KEY (`rfi`),
  UNIQUE KEY `ix_doc_types_dty_id` (`dty_id`,`dty_lang`,`dty_ent`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_swedish_ci;
CREATE TABLE `doc_series` (
  `rfi` int(11) NOT NULL AUTO_INCREMENT,
  `ser_lang` char(5) DEFAULT NULL,
  `ser_docfam` char(1) DEFAULT NULL,
  `ser_mod` char(1) DEFAULT NULL,
  `ser_doc` char(1) DEFAULT NULL,
  `ser_ent` char(1) DEFAULT NULL,
  `ser_id` char(4) DEFAULT NULL,
  `ser_typcod` char(2) DEFAULT NULL,
  `ser_title` char(30) DEFAULT NULL,
  `ser_dty` int(11) DEFAULT NULL,
  `ser_c_mnu_u` char(1) DEFAULT NULL,
  `ser_descr` blob DEFAULT NULL,
  `ser_numd` char(1) DEFAULT NULL,
  `ser_sqno` char(15) DEFAULT NULL,
  `ser_last_dhd` int(11) DEFAULT NULL,
  `ser_dft` char(1) DEFAULT NULL,
  `ser_o_sel` smallint(6) DEFAULT NULL,
  `ser_form` char(255) DEFAULT NULL,
  `ser_o_lst` smallint(6) DEFAULT NULL,
  `ser_p_model` char(2) DEFAULT NULL,
  `ser_copies` smallint(6) DEFAULT NULL,
  `ser_p_logo` char(2) DEFAULT NULL,
  `ser_p_lang` char(5) DEFAULT NULL,
  `ser_p_lines` smallint(6) DEFAULT NULL,
  `ser_p_copies` smallint(6) DEFAULT NULL,
  `ser_p_loading` char(1) DEFAULT NULL,
  `ser_prtnow` char(1) DEFAULT NULL,
  `ser_print` char(255) DEFAULT NULL,
  `ser_f_noship` char(1) DEFAULT NULL,
  `ser_loc` int(11) DEFAULT NULL,
  `ser_loc2` int(11) DEFAULT NULL,
  `ser_pos` int(11) DEFAULT NULL,
  `ser_user` int(11) DEFAULT NULL,
  `ser_c_mnu_e` char(1) DEFAULT NULL,
  `dt_created` datetime DEFAULT NULL,
  `dt_modified` datetime DEFAULT NULL,
  PRIMARY KEY (`rfi`),
  UNIQUE KEY `ix_doc_series_ser_ent` (`ser_ent`,`ser_id`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_swedish_ci;
INSERT INTO doc_types (dty_id, dty_lang, dty_docfam, dty_mod, dty_doc, dty_ent, dty_typcod, dty_title, dty_numd,
                       dty_c_mnu_u)
  VALUES ('SI', 'EN.US', 'i', '#', 'I', 'c', 'Ic', 'Invoice', '1', '1');
INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, ser_title, ser_dty,
                        ser_c_mnu_u, ser_numd, ser_sqno)
  VALUES ('EN.US', 'i', '#', 'I', 'c', 'FT', 'Ic', 'Invoices', 1, '1', '1', '1');
